// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "command.h"

#include "platform/holdoption.h"
#include "slots/slotcount.h"

#include <algorithm>
#include <array>

namespace {

// Turns a command line into a Command without running it, and makes text fit for a one-line
// message. parseCommand() leaves Qt's options to the window, answers help and version, then
// matches the command word and its slot; a bad line comes back as a Usage command built by
// usage(). checkLeftOverArguments() serves the window's start once Qt has taken its options. Both
// pass a rejected argument through quoted() and oneLine(), which step through the bytes with
// decode(). No state is kept between calls.
constexpr std::string_view kReplaceOption = "--replace";

constexpr std::string_view kHelp
    = R"(Usage: stashbay [command]

Without a command, starts Stashbay, or shows the Stashbay that runs already. A command acts
on the Stashbay that runs in this desktop session; its slots are numbered 1 to 15.

  store N   store the clipboard's text in slot N (asks first when the slot holds text)
  copy N    put slot N's text on the clipboard, trimmed of leading and trailing spaces
  print N   write slot N's text to standard output, exactly, as UTF-8
)"
#ifndef _WIN32
      R"(  put N     store standard input in slot N, exactly; it must be UTF-8 text (asks first
            when the slot holds text, unless --replace is given)
)"
#endif
      R"(  show      raise and activate Stashbay's window
  menu      open a menu of the slots at the mouse pointer, and copy the one chosen

Options:
  -h, --help     show this help
  -v, --version  show the version

Exit status: 0 done; 1 Stashbay did not do it (a message in its window or on standard
error says why); 2 no Stashbay is running; 64 a bad command line.
)";

/// The code point of the UTF-8 sequence at `at` in `text`, and its length in bytes; -1 and 1
/// for a byte that begins no valid sequence.
std::pair<char32_t, size_t> decode(std::string_view text, size_t at)
{
    // `at` must lie inside `text`: this byte is read before any length is checked.
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80)
        return {lead, 1};
    // Continuation bytes (0x80 to 0xbf) cannot lead, and 0xc0 and 0xc1 could only begin overlong
    // forms, so all of them get length 0.
    size_t length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc2 ? 2 : 0;
    if (length == 0 || lead > 0xf4 || at + length > text.size())
        return {char32_t(-1), 1};
    // Keeps the lead byte's payload bits: the mask is 0x1f, 0x0f or 0x07 for 2, 3 or 4 bytes. For
    // e2 82 ac, c goes 0x2, 0x82, 0x20ac.
    char32_t c = lead & (0x3f >> (length - 1));
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xc0) != 0x80)
            return {char32_t(-1), 1};
        c = (c << 6) | (next & 0x3f);
    }
    // Indexed by sequence length, so the first two entries are only fillers. The bytes e0 80 80
    // decode to 0, below the 0x800 that three bytes must reach, and are refused as overlong.
    static constexpr std::array<char32_t, 5> kShortest {0, 0, 0x80, 0x800, 0x10000};
    if (c < kShortest.at(length) || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff))
        return {char32_t(-1), 1};
    return {c, length};
}

/// Whether `c` is a control character (Cc) or a format character (Cf), which would break a
/// message's line, drive the terminal, or turn the text around.
bool isControlOrFormat(char32_t c)
{
    static constexpr std::array<std::pair<char32_t, char32_t>, 22> kRanges {{
        {0x0000, 0x001f},   {0x007f, 0x009f},   {0x00ad, 0x00ad},   {0x0600, 0x0605},
        {0x061c, 0x061c},   {0x06dd, 0x06dd},   {0x070f, 0x070f},   {0x0890, 0x0891},
        {0x08e2, 0x08e2},   {0x180e, 0x180e},   {0x200b, 0x200f},   {0x202a, 0x202e},
        {0x2060, 0x2064},   {0x2066, 0x206f},   {0xfeff, 0xfeff},   {0xfff9, 0xfffb},
        {0x110bd, 0x110bd}, {0x110cd, 0x110cd}, {0x13430, 0x1343f}, {0x1bca0, 0x1bca3},
        {0x1d173, 0x1d17a}, {0xe0001, 0xe007f},
    }};
    return std::any_of(kRanges.cbegin(), kRanges.cend(),
                       [c](const auto &range) { return c >= range.first && c <= range.second; });
}

/// An argument as it may be quoted in a one-line message, cut after 40 characters.
std::string quoted(std::string_view argument)
{
    constexpr size_t kShown = 40;
    size_t at = 0;
    // Counts decoded characters, not bytes, so the cut never splits a valid sequence; an invalid
    // byte counts as one character.
    for (size_t characters = 0; at < argument.size() && characters < kShown; ++characters)
        at += decode(argument, at).second;
    return '"' + oneLine(argument.substr(0, at)) + (at < argument.size() ? "...\"" : "\"");
}

Command usage(const std::string &error)
{
    return {Command::Usage, 0, error + " (see stashbay --help)"};
}

/// A slot number as a user types it: decimal digits, 1 to 15.
int slotNumber(std::string_view argument)
{
    int slot = 0;
    for (const char c : argument) {
        if (c < '0' || c > '9')
            return 0;
        // The limit is checked after each digit, so the value stays small however long the
        // argument is: "150" gives 1, 15, then 150 and is refused. Leading zeros pass ("007" is
        // 7), while "" and "0" both end as 0, the value for no slot.
        slot = slot * 10 + (c - '0');
        if (slot > kSlotCount)
            return 0;
    }
    return slot;
}

} // namespace

std::string oneLine(std::string_view text)
{
    std::string line;
    line.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const auto [c, length] = decode(text, at);
        // An invalid byte has length 1, so each one gives its own '?' and the scan resumes at the
        // very next byte.
        if (c == char32_t(-1) || isControlOrFormat(c))
            line += '?';
        else
            line.append(text.substr(at, length));
        at += length;
    }
    return line;
}

Command parseCommand(const std::vector<std::string> &arguments)
{
    std::vector<std::string_view> args;
    for (const std::string &argument : arguments) {
        // The views point into `arguments`, which outlives them here; whatever is returned is
        // copied into strings.
        if (!argument.starts_with(kHoldClipboardOption))
            args.emplace_back(argument);
    }
    if (args.size() <= 1)
        return {};
    // Any other option in front is Qt's own (-platform, -style, -display ...): the window
    // takes those as it always has.
    const auto isHelp = [](std::string_view a) { return a == "-h" || a == "--help" || a == "-?"; };
    const auto isVersion = [](std::string_view a) { return a == "-v" || a == "--version"; };
    if (args.at(1).starts_with('-') && !isHelp(args.at(1)) && !isVersion(args.at(1)))
        return {};

    // Options come before the command word; after it everything is an argument of the
    // command: "store -1" is a bad slot number, not an unknown option.
    bool help = false;
    bool version = false;
    size_t first = 1;
    for (; first < args.size(); ++first) {
        const std::string_view argument = args.at(first);
        if (argument == "--") {
            ++first;
            break;
        }
        if (!argument.starts_with('-') || argument == "-")
            break;
        // Since the first argument was help or version, an unknown option is refused only behind
        // one of those, as in "-h --foo".
        if (isHelp(argument))
            help = true;
        else if (isVersion(argument))
            version = true;
        else
            return usage("unknown option " + quoted(argument));
    }
    // Help wins over version in either order, and both return before the command word is looked
    // at, so "-h store 99" prints the help.
    if (help)
        return {Command::Help, 0, std::string(kHelp)};
    if (version)
        return {Command::Version, 0, "Stashbay " STASHBAY_VERSION "\n"};

    std::vector<std::string_view> words(args.cbegin() + std::ptrdiff_t(first), args.cend());
    if (words.empty())
        return usage("no command after \"--\"");
    const std::string_view command = words.at(0);
    static constexpr std::array<std::pair<std::string_view, Command::Action>, 2> kWithoutSlot {{
        {"show", Command::Show},
        {"menu", Command::Menu},
    }};
    for (const auto &[word, action] : kWithoutSlot) {
        if (command != word)
            continue;
        // Extra words are refused rather than ignored, so "show 3" does not raise the window.
        if (words.size() > 1)
            return usage(std::string(word) + " takes no slot number");
        return {action, 0, {}};
    }
    static constexpr std::array<std::pair<std::string_view, Command::Action>, 4> kWithSlot {{
        {"store", Command::Store},
        {"copy", Command::Copy},
        {"print", Command::Print},
        {"put", Command::Put},
    }};
    for (const auto &[word, action] : kWithSlot) {
        if (command != word)
            continue;
        // put alone takes an option, before or after its slot number.
        const auto option = std::find(words.cbegin() + 1, words.cend(), kReplaceOption);
        // For the other commands the option stays among the words and fails the checks below:
        // "store 3 --replace" has too many arguments.
        const bool replace = action == Command::Put && option != words.cend();
        // Erased before the words are counted, so "put --replace 3" and "put 3 --replace" both
        // leave "put 3". Only the first one goes; a repeated option counts as a surplus argument.
        if (replace)
            words.erase(option);
        const std::string name(word);
        if (words.size() < 2)
            return usage(name + " needs a slot number, 1 to 15");
        if (words.size() > 2)
            return usage("too many arguments: " + name + " takes one slot number");
        const int slot = slotNumber(words.at(1));
        // slotNumber() gives 0 for everything it refuses, so one message covers "abc", "-1" and
        // "16".
        if (slot == 0)
            return usage(quoted(words.at(1)) + " is not a slot number: slots are 1 to 15");
        return {action, slot, {}, replace};
    }
    return usage("unknown command " + quoted(command));
}

Command checkLeftOverArguments(const std::vector<std::string> &arguments)
{
    if (arguments.size() <= 1)
        return {};
    const std::string &first = arguments.at(1);
    // Only the first leftover is named, even when several remain.
    return usage(first.starts_with('-') ? "unknown option " + quoted(first)
                                        : "unexpected argument " + quoted(first));
}
