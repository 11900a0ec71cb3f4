// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "walkmodel.h"

#include "widgets/textbox/caret.h"
#include "widgets/textbox/linebreaks.h"
#include "widgets/textbox/piecetable.h"

namespace Walk {

namespace {

const QString kUntitled = u"Untitled"_qs;
const QString kTitle = u"Stashbay"_qs;
const QString kError = u"Error!"_qs;
constexpr QChar kParagraph = QChar(0x2029);

// The values index Model::failing. The list of call names in describe() and the range 0 to 3 drawn
// by generate() follow the same order, so a new call has to be added in all three places.
enum Call { Text = 0, Clear = 1, SetText = 2, HasText = 3 };

/// A message that the program words itself: an "Error!" with the exclamation.
Message ownError()
{
    return {QString(), 48, kError};
}

} // namespace

// The limit counts code units of the input, not of the output, so escapes can make the result
// longer than the limit. Surrogates are escaped one by one, which keeps the output valid even
// where the limit cuts a pair. With limit 3, abcde becomes "abc...(5 chars)", the count being that
// of the whole text and standing inside the quotes.
QString escaped(const QString &text, int limit)
{
    QString out;
    for (int i = 0; i < text.size() && i < limit; ++i) {
        const QChar c = text.at(i);
        if (c == u'\r')
            out += u"\\r"_qs;
        else if (c == u'\n')
            out += u"\\n"_qs;
        else if (c == u'\t')
            out += u"\\t"_qs;
        else if (c == u'\\')
            out += u"\\\\"_qs;
        else if (c == u'"')
            out += u"\\\""_qs;
        else if (c.unicode() < 0x20 || c == kParagraph || c.isSurrogate())
            out += u"\\u%1"_qs.arg(c.unicode(), 4, 16, QChar(u'0'));
        else
            out += c;
    }
    if (text.size() > limit)
        out += u"...(%1 chars)"_qs.arg(text.size());
    return u"\""_qs + out + u"\""_qs;
}

// Actions performed inside a modal window are indented by two spaces, so that a printed walk shows
// them under the action that opened it.
QString describe(const Action &action)
{
    switch (action.kind) {
    case Kind::SetClipboard:
        return u"clipboard := "_qs + escaped(action.text);
    case Kind::FailNext:
        // The count comes first, then the name of the call: a = 2 and b = 1 give "clipboard fails
        // next 1 setText()".
        return u"clipboard fails next %1 %2"_qs.arg(action.b).arg(
            QStringList {u"text()"_qs, u"clear()"_qs, u"setText()"_qs, u"hasText()"_qs}.value(
                action.a));
    case Kind::Store:
        return u"store %1"_qs.arg(action.a);
    case Kind::Copy:
        return u"copy %1"_qs.arg(action.a);
    case Kind::View:
        return u"view %1"_qs.arg(action.a);
    case Kind::Name:
        return u"name %1"_qs.arg(action.a);
    case Kind::About:
        return u"about"_qs;
    case Kind::SwitchPage:
        // Pages are counted from 0 in the action and shown from 1.
        return u"page %1"_qs.arg(action.a + 1);
    case Kind::ShowHelp:
        return u"help"_qs;
    case Kind::HelpClick:
        return u"help: "_qs
            + QStringList {u"Using Stashbay"_qs, u"a message box will appear"_qs, u"new window"_qs,
                           u"Back"_qs}
                  .value(action.a);
    case Kind::CloseHelp:
        return u"help: close"_qs;
    case Kind::Yes:
        return u"  Yes"_qs;
    case Kind::Abort:
        return u"  Abort"_qs;
    case Kind::Escape:
        return u"  Escape key"_qs;
    case Kind::CloseBox:
        return u"  close box"_qs;
    case Kind::TypeName:
        return u"  type name "_qs + escaped(action.text);
    case Kind::NameOk:
        return u"  OK"_qs;
    case Kind::NameCancel:
        return u"  Cancel"_qs;
    case Kind::AboutOk:
        return u"  OK"_qs;
    case Kind::Type:
        return u"  type "_qs + escaped(action.text);
    case Kind::Select:
        return u"  select %1, %2"_qs.arg(action.a).arg(action.b);
    case Kind::Undo:
        return u"  Ctrl+Z"_qs;
    case Kind::Redo:
        return u"  Ctrl+Y"_qs;
    case Kind::EditCopy:
        return u"  Edit, Copy"_qs;
    case Kind::EditCut:
        return u"  Edit, Cut"_qs;
    case Kind::EditPaste:
        return u"  Edit, Paste"_qs;
    case Kind::EditDelete:
        return u"  Edit, Delete"_qs;
    case Kind::EditSelectAll:
        return u"  Edit, Select All"_qs;
    case Kind::EditClip:
        return u"  Edit, Copy to Clipboard"_qs;
    case Kind::ToolClip:
        return u"  CmdClip"_qs;
    case Kind::ToolClipExit:
        return u"  CmdClipExit"_qs;
    case Kind::AddNew:
        return u"  Add New"_qs;
    case Kind::Update:
        return u"  Update"_qs;
    case Kind::CloseMnu:
        return u"  File, Close"_qs;
    case Kind::Resize:
        return u"  resize to %1 x %2 px"_qs.arg(action.a).arg(action.b);
    case Kind::Enlarge:
        return u"  Window, Enlarge"_qs;
    case Kind::DefaultSize:
        return u"  Window, Default"_qs;
    }
    // Reached when the kind matches no case. The switch has no default, so a compiler can warn
    // about a kind that was forgotten.
    return u"?"_qs;
}

// Tells whether the action can be performed in this state; generate() drops those that cannot.
// Being valid does not mean having an effect: Escape is valid in the viewer, yet apply() does
// nothing there.
bool validIn(const Action &action, Context context, bool helpOpen)
{
    switch (action.kind) {
    case Kind::SetClipboard:
    case Kind::FailNext:
        return true;
    case Kind::Store:
    case Kind::Copy:
    case Kind::View:
    case Kind::Name:
    case Kind::About:
    case Kind::SwitchPage:
    case Kind::ShowHelp:
        return context == Context::Main;
    case Kind::HelpClick:
    case Kind::CloseHelp:
        // Help may stay open while a modal window is shown, but it takes clicks only in the main
        // context, so both conditions are needed.
        return context == Context::Main && helpOpen;
    case Kind::Yes:
    case Kind::Abort:
        return context == Context::Confirm;
    case Kind::Escape:
    case Kind::CloseBox:
        return context != Context::Main;
    case Kind::TypeName:
    case Kind::NameOk:
    case Kind::NameCancel:
        return context == Context::Naming;
    case Kind::AboutOk:
        return context == Context::About;
    default:
        // Every kind not named above belongs to the viewer. A new kind for another window needs a
        // case of its own here, or it will be accepted in the viewer alone.
        return context == Context::Viewer;
    }
}

// Strips U+0020 and nothing else: tabs, line breaks and no-break spaces stay, which
// QString::trimmed() would remove. A text of spaces alone gives an empty one, since begin stops
// where it meets end.
QString withoutEndSpaces(const QString &text)
{
    int begin = 0;
    int end = int(text.size());
    while (begin < end && text.at(begin) == u' ')
        ++begin;
    while (end > begin && text.at(end - 1) == u' ')
        --end;
    return text.mid(begin, end - begin);
}

Model::Model()
{
    text.fill(u""_qs);
    name.fill(kUntitled);
}

// Stands for one call to the clipboard and uses up one planned failure of that call, if there is
// one. With a count of 2, two calls return false and the third succeeds. It has to run exactly
// once for each call modelled, or later failures fall on the wrong action.
bool Model::clipboardCall(int call)
{
    if (failing.at(call) > 0) {
        --failing.at(call);
        return false;
    }
    return true;
}

// On failure *out is left untouched and no message is added, because the callers word the failure
// differently.
bool Model::readClipboard(QString *out)
{
    if (!clipboardCall(Text))
        return false;
    *out = clipboard;
    return true;
}

// A write is two calls, clear and then set, and either can fail by itself. The return value tells
// callers whether they may go on to remove text or close the viewer.
bool Model::writeClipboard(const QString &value)
{
    if (!clipboardCall(Clear)) {
        messages.append(ownError());
        return false;
    }
    // From here on the old content is gone: if the set fails, the clipboard stays empty, whereas a
    // failed clear above leaves it as it was.
    clipboard = u""_qs;
    if (!clipboardCall(SetText)) {
        messages.append(ownError());
        return false;
    }
    clipboard = value;
    return true;
}

// The one way in which text enters or leaves the editor, apart from undo and redo. Replacing
// nothing with nothing records no step and keeps the redo steps.
void Model::replaceSelection(const QString &inserted, bool typing)
{
    const QString before = editor;
    editor = editor.left(selStart) + inserted + editor.mid(selStart + selLength);
    if (selLength > 0 || !inserted.isEmpty()) {
        // A character typed right after the last one typed joins its step.
        typing = typing && selLength == 0;
        // Joining needs the last step to be typing that ended exactly at the caret, with nothing
        // undone since. Typing "ab" at 0 records position 0 and inserted 1 for the a; the b comes
        // at 1 = 0 + 1, so inserted becomes 2 and one undo removes both.
        if (typing && !undoSteps.isEmpty() && undoSteps.last().typing && redoSteps.isEmpty()
            && undoSteps.last().position + undoSteps.last().inserted == selStart) {
            undoSteps.last().inserted += int(inserted.size());
            undoSteps.last().after = editor;
        } else {
            // A step holds the whole text before and after, so undo and redo need not replay
            // edits. Past the depth limit the oldest step is dropped.
            undoSteps.append({before, editor, selStart, selLength, int(inserted.size()), typing});
            if (undoSteps.size() > PieceTable::kUndoDepth)
                undoSteps.removeFirst();
        }
        // A new edit makes the undone steps unreachable, as their texts no longer follow from the
        // present one.
        redoSteps.clear();
    }
    caretAfter(selStart, int(inserted.size()));
}

// Sets the caret from the text as it is now, so the editor must be changed before this is called.
void Model::caretAfter(int at, int inserted)
{
    // The caret after what came in; where that joined a cluster (a CR before an LF), after
    // the whole cluster.
    const PieceTable now(editor);
    const qsizetype after = at + inserted;
    // For a CR inserted at 0 before an LF, after is 1, snap gives 0 and nextCluster gives 2. Where
    // nothing was inserted, as after a deletion that joins the two, the caret stays at the start
    // of the cluster.
    qsizetype caret = Caret::snap(now, after);
    if (caret != after && inserted > 0)
        caret = Caret::nextCluster(now, caret);
    selStart = int(caret);
    selLength = 0;
}

// Moves the last step from one list to the other and takes the text it holds for that direction.
// With no step left nothing changes.
void Model::undoOrRedo(bool undo)
{
    QList<Step> &from = undo ? undoSteps : redoSteps;
    if (from.isEmpty())
        return;
    Step step = from.takeLast();
    editor = undo ? step.before : step.after;
    // The caret lands after the text that came back. For a step at 5 that replaced 3 characters
    // with 1, undo puts it at 8 and redo at 6.
    caretAfter(step.position, undo ? step.removed : step.inserted);
    step.typing = false; // typing after it starts a step of its own
    (undo ? redoSteps : undoSteps).append(step);
}

// Works out which items are enabled at the moment the menu opens. Asking the clipboard uses up a
// planned HasText failure, whichever item is then chosen.
void Model::openEditMenu()
{
    // Paste is decided by asking whether the clipboard offers text, without reading it.
    const bool asked = clipboardCall(HasText);
    if (!asked)
        messages.append(ownError());
    const bool selected = selLength > 0;
    // The order is Copy, Cut, Paste, Delete, Select All, Copy to Clipboard, and apply() reads the
    // items by these indexes. Select All is off when everything is selected already, which
    // includes an empty editor.
    lastEditItems = {selected,
                     selected,
                     asked && !clipboard.isEmpty(),
                     selected,
                     !(selStart == 0 && selLength == int(editor.size())),
                     !editor.isEmpty()};
}

// Target 0 means no slot, and slots are stored at target - 1, so whatever needs the target has to
// use it before this call.
void Model::closeModal()
{
    context = Context::Main;
    target = 0;
}

// Expects an action that validIn() accepts in the present state: slot numbers run from 1 and are
// not checked here. Afterwards messages holds those of this action alone.
void Model::apply(const Action &action)
{
    messages.clear();
    const int n = action.a;
    switch (action.kind) {
    case Kind::SetClipboard:
        clipboard = action.text;
        break;
    case Kind::FailNext:
        // Replaces the count still pending for this call instead of adding to it. The failure
        // waits until that call is made, possibly many actions later.
        failing.at(action.a) = action.b;
        break;
    case Kind::Store:
        // A slot in use asks first and the clipboard is not read yet. If it changes while the
        // question is open, Yes stores the newer text.
        if (!text.at(n - 1).isEmpty()) {
            context = Context::Confirm;
            target = n;
        } else if (QString clip; readClipboard(&clip)) {
            text.at(n - 1) = clip;
            name.at(n - 1) = kUntitled;
        } else {
            messages.append({u"Error accessing clipboard. Please retry."_qs, 48, kError});
        }
        break;
    case Kind::Yes:
        if (QString clip; readClipboard(&clip)) {
            text.at(target - 1) = clip;
            name.at(target - 1) = kUntitled;
            closeModal();
        } else {
            // The question stays open after a failed read, so another Yes can try again.
            messages.append({u"Error to copying to clipboard. Please try again."_qs, 48, kError});
        }
        break;
    case Kind::Abort:
        closeModal();
        break;
    case Kind::Escape:
        // Of the modal windows, the about box alone closes on Escape; in the others the key
        // changes nothing.
        if (context == Context::About)
            closeModal();
        break;
    case Kind::CloseBox:
        closeModal();
        break;
    case Kind::Copy:
        // The spaces are stripped from the copy; the slot keeps its text as it was.
        writeClipboard(withoutEndSpaces(text.at(n - 1)));
        break;
    case Kind::View:
        context = Context::Viewer;
        target = n;
        loaded = text.at(n - 1);
        editor = loaded;
        selStart = selLength = 0;
        undoSteps.clear();
        redoSteps.clear();
        // An invalid size equals no real one, so the first Resize counts as a change.
        viewerSize = QSize();
        viewerSmall = false;
        enlargeOn = 1;
        // Neither 0 nor 1: DefaultSize does nothing until a Resize or Enlarge has set this to 1,
        // while Enlarge works from the start.
        defaultOn = -1;
        break;
    case Kind::Name:
        if (text.at(n - 1).isEmpty()) {
            messages.append({u"The selected entry does not exist."_qs, 0, kError});
        } else {
            context = Context::Naming;
            target = n;
            // The dialog starts from an empty entry, so OK without typing turns even a named slot
            // back to Untitled.
            typedName.clear();
        }
        break;
    case Kind::TypeName:
        typedName += action.text;
        break;
    case Kind::NameOk:
        // Tests for length alone: a name of one space is kept as it is.
        name.at(target - 1) = typedName.isEmpty() ? kUntitled : typedName;
        closeModal();
        break;
    case Kind::NameCancel:
        closeModal();
        break;
    case Kind::About:
        context = Context::About;
        break;
    case Kind::AboutOk:
        closeModal();
        break;
    case Kind::SwitchPage:
        page = n;
        break;
    case Kind::ShowHelp:
        // Asking for help that is open already keeps the page it shows; opening it anew starts at
        // Home.
        if (!helpOpen) {
            helpOpen = true;
            helpPage = HelpPage::Home;
        }
        break;
    case Kind::HelpClick:
        // A click on a link that the present page lacks does nothing. Clicks 0, 1, 3, 3 from Home
        // lead to Using, Protect, Using and Home again.
        if (n == 0 && helpPage == HelpPage::Home)
            helpPage = HelpPage::Using;
        else if (n == 1 && helpPage == HelpPage::Using)
            helpPage = HelpPage::Protect;
        else if (n == 2 && helpPage == HelpPage::Using)
            helpPage = HelpPage::Viewing;
        else if (n == 3 && helpPage == HelpPage::Using)
            helpPage = HelpPage::Home;
        else if (n == 3 && (helpPage == HelpPage::Viewing || helpPage == HelpPage::Protect))
            helpPage = HelpPage::Using;
        break;
    case Kind::CloseHelp:
        helpOpen = false;
        break;
    // Each character is a replacement of its own, so a selection is gone after the first. A line
    // break is not passed as typing: in "x\ry" the break is one undo step and the y starts
    // another.
    case Kind::Type:
        // Enter makes the line break of the nearest one before it.
        for (const QChar c : action.text)
            replaceSelection(c == u'\r' ? TextLines::newLineAt(PieceTable(editor), selStart)
                                        : QString(c),
                             c != u'\r');
        break;
    case Kind::Undo:
    case Kind::Redo:
        undoOrRedo(action.kind == Kind::Undo);
        break;
    case Kind::Select: {
        const int length = int(editor.size());
        // The caret never stands inside a cluster: both ends move back to its start.
        const PieceTable now(editor);
        // In "a\r\nb", a = 2 and b = 1 ask for the LF alone. The start snaps back to 1 and the end
        // stays at 3, so the whole line break is selected.
        const int start = int(Caret::snap(now, qBound(0, action.a, length)));
        const int end = int(Caret::snap(now, qBound(0, action.a + action.b, length)));
        selStart = qMin(start, end);
        selLength = qAbs(end - start);
        break;
    }
    case Kind::EditCopy:
    case Kind::EditCut:
    case Kind::EditPaste:
    case Kind::EditDelete:
    case Kind::EditSelectAll:
    case Kind::EditClip: {
        // The menu opens before any item is chosen, so a failed query adds its message even for
        // Copy or Delete. A disabled item then does nothing more.
        openEditMenu();
        const auto &on = lastEditItems;
        if (action.kind == Kind::EditCopy && on[0]) {
            writeClipboard(selected());
        } else if (action.kind == Kind::EditCut && on[1]) {
            // The selection is removed only once it is on the clipboard, so a failed write loses
            // no text.
            if (writeClipboard(selected()))
                replaceSelection(QString());
        } else if (action.kind == Kind::EditPaste && on[2]) {
            // Reading is a separate call from the query that enabled the item, so it can still
            // fail here.
            if (QString clip; readClipboard(&clip))
                replaceSelection(clip);
            else
                messages.append(ownError());
        } else if (action.kind == Kind::EditDelete && on[3]) {
            replaceSelection(QString());
        } else if (action.kind == Kind::EditSelectAll && on[4]) {
            selStart = 0;
            selLength = int(editor.size());
        } else if (action.kind == Kind::EditClip && on[5]) {
            writeClipboard(withoutEndSpaces(written()));
        }
        break;
    }
    // The tool buttons do not go through the menu: they ask no HasText and leave lastEditItems
    // alone.
    case Kind::ToolClip:
    case Kind::ToolClipExit: {
        // A copy that failed keeps the viewer open: closing would lose the text.
        if (writeClipboard(withoutEndSpaces(written())) && action.kind == Kind::ToolClipExit)
            closeModal();
        break;
    }
    case Kind::AddNew:
    case Kind::Update: {
        text.at(target - 1) = written();
        // Both write the text to the slot and leave the viewer open. Add New also resets the name,
        // while Update keeps it.
        if (action.kind == Kind::AddNew) {
            name.at(target - 1) = kUntitled;
            messages.append({u"Entry #%1 Added."_qs.arg(target), 0, kTitle});
        } else {
            // The message for slot 1 has no full stop, unlike that of the other slots.
            messages.append(
                {target == 1 ? u"Entry #1 Updated"_qs : u"Entry #%1 Updated."_qs.arg(target), 0,
                 kTitle});
        }
        break;
    }
    case Kind::CloseMnu:
        closeModal();
        break;
    case Kind::Resize: {
        const QSize size(action.a, action.b);
        // Repeating the present size changes no flag and gives no message. A different size that
        // is also too low reports again.
        if (size != viewerSize) {
            viewerSmall = action.b <= 10;
            if (viewerSmall)
                messages.append({u"Cannot minimize further."_qs, 0, kTitle});
            enlargeOn = 1;
            defaultOn = 1;
        }
        viewerSize = size;
        break;
    }
    case Kind::Enlarge:
    case Kind::DefaultSize: {
        const bool enlarge = action.kind == Kind::Enlarge;
        // Each item works only while its flag is 1. Enlarge then turns itself off and Default on,
        // and Default does the reverse.
        if (enlarge ? enlargeOn != 1 : defaultOn != 1)
            break;
        // The width is set first, at the height the window has: below the limit, that
        // step's layout is refused.
        if (viewerSmall)
            messages.append({u"Cannot minimize further."_qs, 0, kTitle});
        viewerSmall = false;
        // Forgets the size, so that the next Resize counts as a change whatever it asks for.
        viewerSize = QSize();
        enlargeOn = enlarge ? 0 : 1;
        defaultOn = enlarge ? 1 : 0;
        break;
    }
    }
}

// About one text in a hundred is huge and three in a hundred are large; the rest join one to three
// of the pieces, repeats allowed. Every draw advances the shared generator, so one more or one
// fewer changes the rest of the walk for a seed.
QString randomClipboardText(std::mt19937_64 &random)
{
    static const QStringList pieces = {
        u""_qs,
        u"abc"_qs,
        u"  padded  "_qs,
        u" "_qs,
        u"\tleading tab"_qs,
        u"trailing break\r\n"_qs,
        u"a\r\nb\rc\nd"_qs,
        u"two\nlines"_qs,
        u"dos\r\nstyle\r\n"_qs,
        QString(u"nul\0inside"_qs),
        u"\u00e9t\u00e9 \u65e5\u672c \u05e9\u05dc\u05d5\u05dd"_qs,
        u"\U0001F600 smile"_qs,
        u"<b>not markup</b> & more"_qs,
        u"\u00a0no-break\u00a0"_qs,
        u"x"_qs,
        u"caf\u00e9 cr\u00e8me \u00ff"_qs, // Latin-1 only: kept at a byte a character
        QString(QChar(0xd83d)) + u"lone high"_qs, // unpaired surrogates stay as they are
        u"lone low"_qs + QChar(0xde00),
        u"\u4e2d\u6587"_qs,
    };
    std::uniform_int_distribution<int> percent(0, 99);
    if (percent(random) < 1) {
        // Huge: one paragraph of more than a mebi of code units, digits and ideographs with
        // no break, where an edit moves every line after it and the caret after a paste of
        // it lies far past the lines found.
        QString huge;
        // Each round adds 1200 code units, so the loop ends after 875 rounds with 1,050,000.
        while (huge.size() < (1 << 20) + 1000)
            huge += QString(900, u'7') + QString(300, QChar(0x8a9e));
        return huge;
    }
    if (percent(random) < 3) {
        // Large: a quarter of a megabyte in lines, as a log or a document would be, in
        // ASCII or in Latin-1 letters.
        QString large;
        // The letter is drawn once for the whole text. The first line has 70 letters, a space, the
        // digit 0 and CR LF: 74 code units.
        const QString line = QString(70, percent(random) < 50 ? u'L' : u'\u00e9') + u" %1\r\n"_qs;
        for (int i = 0; large.size() < 256 * 1024; ++i)
            large += line.arg(i);
        return large;
    }
    std::uniform_int_distribution<int> count(1, 3);
    std::uniform_int_distribution<int> pick(0, int(pieces.size()) - 1);
    QString out;
    for (int i = count(random); i > 0; --i)
        out += pieces.at(pick(random));
    return out;
}

// Runs a Model beside the draw, so that each action fits the state the earlier ones led to. The
// same seed gives the same walk with the same standard library; the distributions may differ
// between libraries.
QList<Action> generate(std::uint64_t seed, int steps)
{
    std::mt19937_64 random(seed);
    const auto chance
        = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    // Weights count within their own list: those for the main window add up to 89, so Store is
    // drawn 20 times in 89.
    struct Weighted
    {
        Kind kind;
        int weight;
    };
    static const QList<Weighted> mainWeights = {
        {Kind::Store, 20},    {Kind::Copy, 10},         {Kind::View, 14},    {Kind::Name, 8},
        {Kind::About, 2},     {Kind::SwitchPage, 3},    {Kind::ShowHelp, 3}, {Kind::HelpClick, 6},
        {Kind::CloseHelp, 2}, {Kind::SetClipboard, 16}, {Kind::FailNext, 5},
    };
    static const QList<Weighted> confirmWeights = {
        {Kind::Yes, 10},   {Kind::Abort, 4},        {Kind::CloseBox, 2},
        {Kind::Escape, 1}, {Kind::SetClipboard, 4}, {Kind::FailNext, 3},
    };
    static const QList<Weighted> namingWeights = {
        {Kind::TypeName, 6}, {Kind::NameOk, 4}, {Kind::NameCancel, 2},
        {Kind::CloseBox, 1}, {Kind::Escape, 1},
    };
    static const QList<Weighted> aboutWeights = {
        {Kind::AboutOk, 3},
        {Kind::CloseBox, 1},
        {Kind::Escape, 1},
    };
    static const QList<Weighted> viewerWeights = {
        {Kind::Type, 10},       {Kind::Select, 12},      {Kind::EditCopy, 4},
        {Kind::EditCut, 4},     {Kind::EditPaste, 5},    {Kind::EditDelete, 3},
        {Kind::Undo, 4},        {Kind::Redo, 3},         {Kind::EditSelectAll, 3},
        {Kind::EditClip, 3},    {Kind::ToolClip, 3},     {Kind::ToolClipExit, 2},
        {Kind::AddNew, 4},      {Kind::Update, 4},       {Kind::CloseMnu, 2},
        {Kind::CloseBox, 2},    {Kind::Resize, 3},       {Kind::Enlarge, 1},
        {Kind::DefaultSize, 1}, {Kind::SetClipboard, 3}, {Kind::FailNext, 3},
        {Kind::Escape, 1},
    };
    static const QStringList typed
        = {u"a"_qs, u"word"_qs, u" "_qs, u"two words"_qs, u"\r"_qs, u"\u00e9"_qs, u"x\ry"_qs};
    static const QStringList names
        = {u""_qs, u"n"_qs, u"  spaced  "_qs, u" "_qs, u"<b>x</b>"_qs, u"Untitled"_qs};

    Model model;
    QList<Action> actions;
    while (actions.size() < steps) {
        const QList<Weighted> *weights = &mainWeights;
        switch (model.context) {
        case Context::Main:
            break;
        case Context::Confirm:
            weights = &confirmWeights;
            break;
        case Context::Naming:
            weights = &namingWeights;
            break;
        case Context::About:
            weights = &aboutWeights;
            break;
        case Context::Viewer:
            weights = &viewerWeights;
            break;
        }
        int total = 0;
        for (const Weighted &w : *weights)
            total += w.weight;
        // The roll is reduced by each weight it passes. In the main window a roll of 25 is not
        // below Store's 20, becomes 5, and is below Copy's 10, so Copy is chosen.
        int roll = chance(0, total - 1);
        Kind kind = weights->first().kind;
        for (const Weighted &w : *weights) {
            if (roll < w.weight) {
                kind = w.kind;
                break;
            }
            roll -= w.weight;
        }
        Action action {kind};
        const int length = int(model.editor.size());
        switch (kind) {
        case Kind::SetClipboard:
            action.text = randomClipboardText(random);
            break;
        case Kind::FailNext:
            action.a = chance(0, 3);
            // One time in ten the call fails twice running, so that a retry meets a failure too.
            action.b = chance(0, 9) == 0 ? 2 : 1;
            break;
        case Kind::Store:
        case Kind::Copy:
        case Kind::View:
        case Kind::Name:
            action.a = chance(1, Slots::kCount);
            break;
        case Kind::SwitchPage:
            action.a = chance(0, 2);
            break;
        case Kind::HelpClick:
            action.a = chance(0, 3);
            break;
        case Kind::TypeName:
            action.text = names.at(chance(0, int(names.size()) - 1));
            break;
        case Kind::Type:
            action.text = typed.at(chance(0, int(typed.size()) - 1));
            break;
        case Kind::Select: {
            // One in ten selects everything and one in ten just places the caret. The others stay
            // within the text: at length 10 with a = 7, b is at most 3.
            const int shape = chance(0, 9);
            if (shape == 0) {
                action.a = 0;
                action.b = length;
            } else if (shape == 1) {
                action.a = chance(0, length);
                action.b = 0;
            } else {
                action.a = chance(0, length);
                action.b = chance(0, length - action.a);
            }
            break;
        }
        case Kind::Resize: {
            // Clear of the design and enlarged widths (297 and 534 pixels), and either well
            // below the layout's height limit or well above it.
            action.a = chance(0, 1) ? chance(60, 280) : chance(310, 500);
            action.b = chance(0, 3) == 0 ? chance(1, 10) : chance(150, 360);
            break;
        }
        default:
            break;
        }
        // Of the kinds drawn, this can refuse only the help clicks and closing help, when help is
        // not open. The refused draw is not counted as a step.
        if (!validIn(action, model.context, model.helpOpen))
            continue;
        // Has to come before the next draw, which takes its weights and the editor's length from
        // the model.
        model.apply(action);
        actions.append(action);
    }
    return actions;
}

} // namespace Walk
