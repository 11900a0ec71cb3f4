// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "x11reader.h"

#include "platform/clipboard.h"
#include "readprogress.h"
#include "x11atoms.h"
#include "x11display.h"
#include "xcbreply.h"

#include <QByteArray>
#include <QList>

#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

namespace {

using namespace X11;

/// The text targets asked for, best first.
constexpr std::array<Atom, 5> kTextTargets
    = {Utf8StringAtom, Utf8MimeAtom, StringAtom, TextAtom, PlainMimeAtom};

/// The most of a window's name that is shown, in bytes.
constexpr uint32_t kNameCap = 256;

/// Receives the owner's data as it arrives: its type, one piece, and the size the owner
/// announced for the whole, capped (0 when it announced none).
using Sink = std::function<void(xcb_atom_t type, QByteArrayView piece, qsizetype hint)>;

QByteArrayView value(const Reply<xcb_get_property_reply_t> &reply)
{
    return {static_cast<const char *>(xcb_get_property_value(reply.get())),
            qsizetype(xcb_get_property_value_length(reply.get()))};
}

/// One read's conversation with the clipboard's owner, on the reader's own connection: Qt's
/// connection is read by Qt's event thread, and its waits are not ours to bound.
class Conversation
{
public:
    Conversation(X11Reader::Link &link, ReadProgress &progress, std::chrono::milliseconds patience,
                 X11Reader::Selection selection)
        : m_link(link)
        , m_progress(progress)
        , m_patience(patience)
    {
        link.open();
        m_c = link.connection();
        m_window = link.window();
        // What is left of earlier reads (our own deletions, late answers to a window that is
        // gone) is not this read's.
        while (xcb_generic_event_t *stale = xcb_poll_for_event(m_c))
            std::free(stale);
        switch (selection) {
        case X11Reader::Selection::Clipboard:
            m_selection = atom(ClipboardAtom);
            break;
        case X11Reader::Selection::Primary:
            m_selection = XCB_ATOM_PRIMARY;
            break;
        case X11Reader::Selection::Drop:
            m_selection = atom(DropAtom);
            break;
        }
    }

    ~Conversation()
    {
        if (!m_ended)
            m_link.abandon();
    }

    Conversation(const Conversation &) = delete;
    Conversation &operator=(const Conversation &) = delete;

    /// The owner has nothing more to send for this read: the next one may use the window.
    void ended() { m_ended = true; }

    xcb_atom_t atom(Atom which) const { return m_link.atom(which); }

    xcb_window_t owner()
    {
        Reply<xcb_get_selection_owner_reply_t> reply(
            xcb_get_selection_owner_reply(m_c, xcb_get_selection_owner(m_c, m_selection), nullptr));
        if (!reply)
            throw ClipboardError("cannot ask for the clipboard's owner");
        return reply->owner;
    }

    /// The title of `window`, or of its client leader (an owner's window is rarely a window
    /// that has a title of its own); "" when neither has one. The X server answers this,
    /// not the owner, so it cannot stall.
    QString windowName(xcb_window_t window)
    {
        for (int step = 0; step < 2 && window != XCB_NONE; ++step) {
            if (const QString name = titleOf(window); !name.isEmpty())
                return name;
            const Reply<xcb_get_property_reply_t> leader
                = property(window, atom(ClientLeaderAtom), XCB_ATOM_WINDOW, 1);
            window = XCB_NONE;
            if (leader && leader->format == 32 && value(leader).size() == 4)
                std::memcpy(&window, value(leader).data(), 4);
        }
        return {};
    }

    /// Asks the owner for its data as `target` and hands it to `sink` as it arrives; false
    /// when the owner refuses that target. Throws ClipboardError: of kind `overCap` when more
    /// than `cap` bytes arrive (before they are held), NotAnswering when the owner stays
    /// silent for the patience at any step, and when an answer is missing or of a type that
    /// `accepts` refuses.
    bool convert(xcb_atom_t target, qsizetype cap, ClipboardError::Kind overCap,
                 const std::function<bool(const xcb_get_property_reply_t &)> &accepts,
                 const Sink &sink)
    {
        xcb_convert_selection(m_c, m_window, m_selection, target, atom(PropertyAtom),
                              XCB_CURRENT_TIME);
        xcb_flush(m_c);
        // Only the answer to this request: an owner may send a stale or duplicate answer to
        // an earlier one, whose property is long gone.
        Reply<xcb_generic_event_t> event = waitFor([this, target](const xcb_generic_event_t *e) {
            if ((e->response_type & 0x7f) != XCB_SELECTION_NOTIFY)
                return false;
            const auto *notify = reinterpret_cast<const xcb_selection_notify_event_t *>(e);
            return notify->requestor == m_window && notify->selection == m_selection
                && notify->target == target
                && (notify->property == atom(PropertyAtom) || notify->property == XCB_NONE);
        });
        const auto *notify = reinterpret_cast<const xcb_selection_notify_event_t *>(event.get());
        if (notify->property == XCB_NONE)
            return false;

        const ClipboardError::Kind wrongType
            = target == atom(TargetsAtom) ? ClipboardError::Failed : ClipboardError::NotText;
        qsizetype received = 0;
        const auto check = [&](const Reply<xcb_get_property_reply_t> &piece) {
            if (piece->bytes_after > 0 || value(piece).size() > cap - received)
                throw ClipboardError("the owner sent more than the cap", overCap);
            received += value(piece).size();
            m_progress.received += value(piece).size();
        };

        const Reply<xcb_get_property_reply_t> first = take(cap);
        if (first->type == XCB_NONE)
            throw ClipboardError("the owner's answer is missing");
        if (first->type != atom(IncrAtom)) {
            check(first);
            if (!accepts(*first))
                throw ClipboardError("the owner's answer has the wrong type", wrongType);
            const QByteArrayView bytes = value(first);
            sink(first->type, bytes, bytes.size());
            return true;
        }

        // Incremental transfer: each deletion of the property asks for the next piece, and
        // an empty piece ends it. The patience applies to each piece. A piece is taken, and
        // so the next one asked for, before it is handed on: the owner sends while the sink
        // works. The announced size reserves memory, so it is taken as a hint, capped.
        qsizetype hint = 0;
        if (first->format == 32 && value(first).size() >= qsizetype(sizeof(uint32_t))) {
            uint32_t announced = 0;
            std::memcpy(&announced, value(first).data(), sizeof announced);
            hint = std::min(qsizetype(announced), std::min(cap, kHintCap));
        }
        bool any = false;
        xcb_atom_t type = XCB_NONE;
        // Only a piece that is there counts as an answer: news of a property that is not
        // (which any program can send) leaves the owner as silent as it was.
        Clock::time_point deadline = Clock::now() + m_patience;
        for (;;) {
            waitFor(
                [this](const xcb_generic_event_t *e) {
                    if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                        return false;
                    const auto *p = reinterpret_cast<const xcb_property_notify_event_t *>(e);
                    return p->window == m_window && p->atom == atom(PropertyAtom)
                        && p->state == XCB_PROPERTY_NEW_VALUE;
                },
                deadline);
            const Reply<xcb_get_property_reply_t> piece = take(cap - received);
            if (piece->type == XCB_NONE)
                continue; // not there yet
            check(piece);
            const QByteArrayView bytes = value(piece);
            if (bytes.isEmpty()) {
                if (!any)
                    sink(piece->type, {}, 0);
                return true;
            }
            // Every piece is of the first one's type, as which the whole is decoded.
            if (!accepts(*piece) || (any && piece->type != type))
                throw ClipboardError("the owner's piece has the wrong type", wrongType);
            any = true;
            type = piece->type;
            sink(piece->type, bytes, hint);
            deadline = Clock::now() + m_patience;
        }
    }

private:
    /// The most memory reserved ahead on the owner's word: more grows as the text comes.
    static constexpr qsizetype kHintCap = qsizetype(64) << 20;

    /// Reads and deletes our property, no more than `cap` bytes of it (and a word beyond, so
    /// that a longer one shows).
    Reply<xcb_get_property_reply_t> take(qsizetype cap)
    {
        const xcb_get_property_cookie_t cookie
            = xcb_get_property(m_c, 1, m_window, atom(PropertyAtom), XCB_GET_PROPERTY_TYPE_ANY, 0,
                               uint32_t(cap / 4 + 1));
        xcb_generic_error_t *error = nullptr;
        Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(m_c, cookie, &error));
        std::free(error);
        if (!reply)
            throw ClipboardError("cannot read the clipboard's data");
        return reply;
    }

    Reply<xcb_get_property_reply_t> property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type,
                                             uint32_t words)
    {
        return Reply<xcb_get_property_reply_t>(xcb_get_property_reply(
            m_c, xcb_get_property(m_c, 0, window, name, type, 0, words), nullptr));
    }

    QString titleOf(xcb_window_t window)
    {
        QString name;
        if (const auto net
            = property(window, atom(NetWmNameAtom), atom(Utf8StringAtom), kNameCap / 4);
            net && net->type == atom(Utf8StringAtom) && net->format == 8) {
            name = QString::fromUtf8(value(net));
        } else if (const auto old
                   = property(window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, kNameCap / 4);
                   old && old->format == 8) {
            name = QString::fromLatin1(value(old));
        }
        // Shown on one line: no line breaks or other control characters.
        for (QChar &c : name) {
            if (c.category() == QChar::Other_Control)
                c = u' ';
        }
        return name.simplified();
    }

    Reply<xcb_generic_event_t>
    waitFor(const std::function<bool(const xcb_generic_event_t *)> &match)
    {
        return waitFor(match, Clock::now() + m_patience);
    }

    /// The first event that `match`es. Cancel and the deadline are looked at between any two
    /// events too: a flood of them, matching or not, never keeps them out.
    Reply<xcb_generic_event_t>
    waitFor(const std::function<bool(const xcb_generic_event_t *)> &match,
            Clock::time_point deadline)
    {
        for (;;) {
            const auto stopIfDue = [&] {
                if (m_progress.isCancelled())
                    throw ClipboardError("cancelled", ClipboardError::Cancelled);
                if (Clock::now() >= deadline)
                    throw ClipboardError("the clipboard's owner does not answer",
                                         ClipboardError::NotAnswering);
            };
            while (xcb_generic_event_t *raw = xcb_poll_for_event(m_c)) {
                Reply<xcb_generic_event_t> event(raw);
                stopIfDue();
                if (match(event.get()))
                    return event;
            }
            if (xcb_connection_has_error(m_c))
                throw ClipboardError("the connection to the X server broke");
            stopIfDue();
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            std::array<pollfd, 2> fds {{{xcb_get_file_descriptor(m_c), POLLIN, 0},
                                        {m_progress.cancelDescriptor(), POLLIN, 0}}};
            ::poll(fds.data(), fds.size(), int(left.count()));
        }
    }

    X11Reader::Link &m_link;
    ReadProgress &m_progress;
    std::chrono::milliseconds m_patience;
    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_window = XCB_NONE;
    xcb_atom_t m_selection = XCB_NONE;
    bool m_ended = false;
};

bool isUtf8(const Conversation &x, xcb_atom_t type)
{
    return type == x.atom(Utf8StringAtom) || type == x.atom(Utf8MimeAtom)
        || type == x.atom(PlainMimeAtom);
}

/// Text comes in bytes of a text type; an owner that answers with a number or a picture has
/// not sent text, whatever it was asked for.
bool isText(const Conversation &x, const xcb_get_property_reply_t &reply)
{
    if (reply.format != 8)
        return false;
    for (Atom type :
         {Utf8StringAtom, Utf8MimeAtom, StringAtom, TextAtom, PlainMimeAtom, CompoundTextAtom}) {
        if (reply.type == x.atom(type))
            return true;
    }
    return false;
}

/// Decodes the owner's text piece by piece straight into its final place and form: the bytes
/// are held only one piece at a time, and decoding overlaps the owner's sending of the next.
/// Kept exactly: a byte order mark, a final NUL and every line break stay.
class TextSink
{
public:
    /// `cap`: the most bytes that will come, so that the text never grows past their room.
    TextSink(const Conversation &x, qsizetype cap)
        : m_x(x)
        , m_cap(cap)
    {
    }

    void operator()(xcb_atom_t type, QByteArrayView piece, qsizetype hint)
    {
        if (!m_builder)
            m_builder.emplace(isUtf8(m_x, type), m_cap);
        m_builder->append(piece, hint);
    }

    CompactText take() { return m_builder ? m_builder->take() : CompactText(); }

private:
    const Conversation &m_x;
    qsizetype m_cap;
    std::optional<CompactTextBuilder> m_builder;
};

/// The owner's list of targets; nullopt when it gives none.
std::optional<QList<xcb_atom_t>> targets(Conversation &x)
{
    QByteArray list;
    const bool listed = x.convert(
        x.atom(TargetsAtom), X11Reader::kTargetsCap, ClipboardError::TooManyFormats,
        [&x](const xcb_get_property_reply_t &reply) {
            return reply.format == 32
                && (reply.type == XCB_ATOM_ATOM || reply.type == x.atom(TargetsAtom));
        },
        [&list](xcb_atom_t, QByteArrayView piece, qsizetype) { list.append(piece); });
    if (!listed)
        return std::nullopt;
    QList<xcb_atom_t> offered(list.size() / qsizetype(sizeof(xcb_atom_t)));
    std::memcpy(offered.data(), list.constData(), size_t(offered.size()) * sizeof(xcb_atom_t));
    return offered;
}

xcb_atom_t bestTextTarget(const Conversation &x, const QList<xcb_atom_t> &offered)
{
    for (Atom candidate : kTextTargets) {
        if (offered.contains(x.atom(candidate)))
            return x.atom(candidate);
    }
    return XCB_NONE;
}

} // namespace

namespace X11Reader {

Link::~Link()
{
    close();
}

void Link::close()
{
    if (m_c)
        xcb_disconnect(m_c);
    m_c = nullptr;
    m_window = 0;
}

void Link::open()
{
    if (m_c && !xcb_connection_has_error(m_c))
        return;
    close();
    int screenNumber = 0;
    xcb_connection_t *c = xcb_connect(X11::displayName(), &screenNumber);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        throw ClipboardError("cannot connect to the X server");
    }
    if (!internAtoms(c, m_atoms)) {
        xcb_disconnect(c);
        throw ClipboardError("cannot name the clipboard");
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem > 1; ++i)
        xcb_screen_next(&screens);
    m_c = c;
    m_root = screens.data->root;
    makeWindow();
}

void Link::makeWindow()
{
    // An invisible window of our own receives the owners' answers.
    m_window = xcb_generate_id(m_c);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(m_c, 0, m_window, m_root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
}

void Link::abandon()
{
    if (!m_c)
        return;
    if (xcb_connection_has_error(m_c)) {
        close();
        return;
    }
    // What a late owner writes then fails on a window that is gone, and what it sends
    // names that window.
    xcb_destroy_window(m_c, m_window);
    makeWindow();
    xcb_flush(m_c);
}

} // namespace X11Reader

namespace {

/// Runs `read` on `link`, once more on a new connection when the one kept from an earlier
/// read turns out to have been ended by the server (another program may kill it) before
/// anything came: only then is it found out.
template<typename Read> auto onLink(X11Reader::Link &link, ReadProgress &progress, Read read)
{
    const bool kept = link.isOpen();
    try {
        return read();
    } catch (const ClipboardError &error) {
        if (!kept || link.isOpen() || error.kind() == ClipboardError::Cancelled
            || progress.received > 0)
            throw;
    }
    return read();
}

CompactText readText(X11Reader::Link &link, ReadProgress &progress,
                     std::chrono::milliseconds patience, X11Reader::Selection selection)
{
    Conversation x(link, progress, patience, selection);
    // A second look, once, when the owner that listed the text gave the clipboard to another
    // program before it was read: that program's list of targets decides then.
    for (int look = 0;; ++look) {
        const xcb_window_t owner = x.owner();
        if (owner == XCB_NONE) {
            x.ended();
            return {};
        }
        progress.setOwnerName(x.windowName(owner));

        xcb_atom_t target = x.atom(Utf8StringAtom);
        const std::optional<QList<xcb_atom_t>> offered = targets(x);
        if (offered) {
            target = bestTextTarget(x, *offered);
            if (target == XCB_NONE) {
                x.ended();
                return {}; // a picture, or other data that is not text
            }
        }

        TextSink text(x, kClipboardCeiling);
        const bool given = x.convert(
            target, kClipboardCeiling, ClipboardError::TooLarge,
            [&x](const xcb_get_property_reply_t &reply) { return isText(x, reply); },
            std::ref(text));
        if (given) {
            x.ended();
            return text.take();
        }
        // An owner that does not list its targets may simply have no text; one that
        // listed the text and then refuses it has failed.
        if (!offered) {
            x.ended();
            return {};
        }
        if (look == 0 && x.owner() != owner)
            continue;
        throw ClipboardError("the clipboard's owner refused its text");
    }
}

bool readOffer(X11Reader::Link &link, ReadProgress &progress, std::chrono::milliseconds patience)
{
    Conversation x(link, progress, patience, X11Reader::Selection::Clipboard);
    const xcb_window_t owner = x.owner();
    if (owner == XCB_NONE) {
        x.ended();
        return false;
    }
    progress.setOwnerName(x.windowName(owner));
    const std::optional<QList<xcb_atom_t>> offered = targets(x);
    x.ended();
    // An owner too old to list its targets may still have text: Paste then finds out.
    return !offered || bestTextTarget(x, *offered) != XCB_NONE;
}

} // namespace

namespace X11Reader {

CompactText text(Link &link, ReadProgress &progress, std::chrono::milliseconds patience,
                 Selection selection)
{
    return onLink(link, progress, [&] { return readText(link, progress, patience, selection); });
}

bool offersText(Link &link, ReadProgress &progress, std::chrono::milliseconds patience)
{
    return onLink(link, progress, [&] { return readOffer(link, progress, patience); });
}

} // namespace X11Reader
