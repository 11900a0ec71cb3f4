#include "x11clipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QList>
#include <QStringDecoder>
#include <qguiapplication_platform.h>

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

using Clock = std::chrono::steady_clock;

struct FreeDeleter
{
    void operator()(void *p) const { std::free(p); }
};
template<typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

enum Atom {
    ClipboardAtom,
    TargetsAtom,
    IncrAtom,
    PropertyAtom,
    Utf8StringAtom,
    Utf8MimeAtom,
    StringAtom,
    TextAtom,
    PlainMimeAtom,
    AtomCount
};

constexpr std::array<const char *, AtomCount> kAtomNames = {
    "CLIPBOARD",   "TARGETS",
    "INCR",        "STASHBAY_SELECTION",
    "UTF8_STRING", "text/plain;charset=utf-8",
    "STRING",      "TEXT",
    "text/plain",
};

/// The text targets asked for, best first.
constexpr std::array<Atom, 5> kTextTargets
    = {Utf8StringAtom, Utf8MimeAtom, StringAtom, TextAtom, PlainMimeAtom};

/// Receives the owner's data as it arrives: its type, one piece, and the size the owner
/// announced for the whole (0 when it announced none).
using Sink = std::function<void(xcb_atom_t type, QByteArrayView piece, qsizetype total)>;

/// One conversation with the clipboard's owner, on a connection of its own, so that the
/// wait for an answer is ours to bound: Qt's connection is read by Qt's event thread.
class Conversation
{
public:
    explicit Conversation(std::chrono::milliseconds patience)
        : m_patience(patience)
    {
        int screenNumber = 0;
        m_c = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(m_c)) {
            xcb_disconnect(m_c);
            throw ClipboardError("cannot connect to the X server");
        }
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_c));
        for (int i = 0; i < screenNumber && screens.rem > 1; ++i)
            xcb_screen_next(&screens);
        const xcb_window_t root = screens.data->root;

        // An invisible window of our own receives the owner's answers.
        m_window = xcb_generate_id(m_c);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(m_c, 0, m_window, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);

        std::array<xcb_intern_atom_cookie_t, AtomCount> cookies {};
        for (int i = 0; i < AtomCount; ++i)
            cookies[i]
                = xcb_intern_atom(m_c, 0, uint16_t(std::strlen(kAtomNames[i])), kAtomNames[i]);
        for (int i = 0; i < AtomCount; ++i) {
            Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(m_c, cookies[i], nullptr));
            if (!reply) {
                xcb_disconnect(m_c);
                throw ClipboardError("cannot name the clipboard");
            }
            m_atoms[i] = reply->atom;
        }
    }

    ~Conversation() { xcb_disconnect(m_c); }

    Conversation(const Conversation &) = delete;
    Conversation &operator=(const Conversation &) = delete;

    xcb_atom_t atom(Atom which) const { return m_atoms[which]; }

    xcb_window_t owner()
    {
        Reply<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
            m_c, xcb_get_selection_owner(m_c, atom(ClipboardAtom)), nullptr));
        if (!reply)
            throw ClipboardError("cannot ask for the clipboard's owner");
        return reply->owner;
    }

    /// Asks the owner for its data as `target` and hands it to `sink` as it arrives;
    /// false when the owner refuses that target. Throws ClipboardError when the owner stays
    /// silent for the patience at any step.
    bool convert(xcb_atom_t target, const Sink &sink)
    {
        xcb_convert_selection(m_c, m_window, atom(ClipboardAtom), target, atom(PropertyAtom),
                              XCB_CURRENT_TIME);
        xcb_flush(m_c);
        Reply<xcb_generic_event_t> event = waitFor([this](const xcb_generic_event_t *e) {
            if ((e->response_type & 0x7f) != XCB_SELECTION_NOTIFY)
                return false;
            const auto *notify = reinterpret_cast<const xcb_selection_notify_event_t *>(e);
            return notify->requestor == m_window && notify->selection == atom(ClipboardAtom);
        });
        const auto *notify = reinterpret_cast<const xcb_selection_notify_event_t *>(event.get());
        if (notify->property == XCB_NONE)
            return false;

        const Reply<xcb_get_property_reply_t> first = take();
        if (first->type != atom(IncrAtom)) {
            const QByteArrayView bytes = value(first);
            sink(first->type, bytes, bytes.size());
            return true;
        }

        // Incremental transfer: each deletion of the property asks for the next piece, and
        // an empty piece ends it. The patience applies to each piece. A piece is taken, and
        // so the next one asked for, before it is handed on: the owner sends while the sink
        // works.
        qsizetype total = 0;
        if (value(first).size() >= qsizetype(sizeof(uint32_t))) {
            uint32_t announced = 0;
            std::memcpy(&announced, value(first).data(), sizeof announced);
            total = qsizetype(announced);
        }
        bool any = false;
        for (;;) {
            waitFor([this](const xcb_generic_event_t *e) {
                if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                    return false;
                const auto *p = reinterpret_cast<const xcb_property_notify_event_t *>(e);
                return p->window == m_window && p->atom == atom(PropertyAtom)
                    && p->state == XCB_PROPERTY_NEW_VALUE;
            });
            const Reply<xcb_get_property_reply_t> piece = take();
            if (piece->type == XCB_NONE)
                continue; // not there yet
            const QByteArrayView bytes = value(piece);
            if (bytes.isEmpty()) {
                if (!any)
                    sink(piece->type, {}, 0);
                return true;
            }
            any = true;
            sink(piece->type, bytes, total);
        }
    }

private:
    /// Reads and deletes our property.
    Reply<xcb_get_property_reply_t> take()
    {
        const xcb_get_property_cookie_t cookie = xcb_get_property(
            m_c, 1, m_window, atom(PropertyAtom), XCB_GET_PROPERTY_TYPE_ANY, 0, UINT32_MAX / 4);
        xcb_generic_error_t *error = nullptr;
        Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(m_c, cookie, &error));
        std::free(error);
        if (!reply)
            throw ClipboardError("cannot read the clipboard's data");
        return reply;
    }

    static QByteArrayView value(const Reply<xcb_get_property_reply_t> &reply)
    {
        return {static_cast<const char *>(xcb_get_property_value(reply.get())),
                qsizetype(xcb_get_property_value_length(reply.get()))};
    }

    Reply<xcb_generic_event_t>
    waitFor(const std::function<bool(const xcb_generic_event_t *)> &match)
    {
        const Clock::time_point deadline = Clock::now() + m_patience;
        for (;;) {
            while (xcb_generic_event_t *raw = xcb_poll_for_event(m_c)) {
                Reply<xcb_generic_event_t> event(raw);
                if (match(event.get()))
                    return event;
            }
            if (xcb_connection_has_error(m_c))
                throw ClipboardError("the connection to the X server broke");
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                throw ClipboardError("the clipboard's owner does not answer");
            pollfd fd {xcb_get_file_descriptor(m_c), POLLIN, 0};
            ::poll(&fd, 1, int(left.count()));
        }
    }

    std::chrono::milliseconds m_patience;
    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_window = XCB_NONE;
    std::array<xcb_atom_t, AtomCount> m_atoms {};
};

bool isUtf8(const Conversation &x, xcb_atom_t type)
{
    return type == x.atom(Utf8StringAtom) || type == x.atom(Utf8MimeAtom)
        || type == x.atom(PlainMimeAtom);
}

/// A decoder that tells whether the text ended inside a character.
class Decoder final : public QStringDecoder
{
public:
    using QStringDecoder::QStringDecoder;
    bool incomplete() const { return state.remainingChars != 0; }
};

/// Decodes the owner's text piece by piece straight into its final place: the bytes are
/// held only one piece at a time, and decoding overlaps the owner's sending of the next.
/// Kept exactly: a byte order mark, a final NUL and every line break stay.
class TextSink
{
public:
    explicit TextSink(const Conversation &x)
        : m_x(x)
    {
    }

    void operator()(xcb_atom_t type, QByteArrayView piece, qsizetype total)
    {
        if (!m_decoder) {
            m_decoder.emplace(isUtf8(m_x, type) ? QStringConverter::Utf8 : QStringConverter::Latin1,
                              QStringConverter::Flag::ConvertInitialBom);
            m_text.resize(m_decoder->requiredSpace(std::max(total, piece.size())));
        }
        const qsizetype needed = m_used + m_decoder->requiredSpace(piece.size());
        if (needed > m_text.size()) {
            // Owners announce far less than the whole (xclip: one piece), so the text
            // grows as it comes.
            m_text.resize(std::max(needed, m_text.size() * 3 / 2));
        }
        const QChar *end = m_decoder->appendToBuffer(m_text.data() + m_used, piece);
        m_used = end - m_text.constData();
    }

    QString take()
    {
        m_text.resize(m_used);
        if (m_decoder && m_decoder->incomplete())
            m_text.append(QChar::ReplacementCharacter); // as QString::fromUtf8() does
        // Text of multi-byte characters needs fewer characters than it had bytes.
        if (m_text.capacity() > m_text.size() + m_text.size() / 4 + 1024)
            m_text.squeeze();
        return m_text.isEmpty() ? u""_qs : std::move(m_text);
    }

private:
    const Conversation &m_x;
    std::optional<Decoder> m_decoder;
    QString m_text;
    qsizetype m_used = 0;
};

} // namespace

X11Clipboard::X11Clipboard(std::chrono::milliseconds patience)
    : m_patience(patience)
{
}

QString X11Clipboard::text()
{
    // Qt answers from its own data without asking X; asking X would wait for ourselves.
    if (const QClipboard *qt = QGuiApplication::clipboard(); qt && qt->ownsClipboard())
        return QtClipboard::text();

    Conversation x(m_patience);
    if (x.owner() == XCB_NONE)
        return u""_qs;

    xcb_atom_t target = x.atom(Utf8StringAtom);
    QByteArray targets;
    const bool listed
        = x.convert(x.atom(TargetsAtom), [&targets](xcb_atom_t, QByteArrayView piece, qsizetype) {
              targets.append(piece);
          });
    if (listed) {
        QList<xcb_atom_t> offered(targets.size() / qsizetype(sizeof(xcb_atom_t)));
        std::memcpy(offered.data(), targets.constData(),
                    size_t(offered.size()) * sizeof(xcb_atom_t));
        target = XCB_NONE;
        for (Atom candidate : kTextTargets) {
            if (offered.contains(x.atom(candidate))) {
                target = x.atom(candidate);
                break;
            }
        }
        if (target == XCB_NONE)
            return u""_qs; // a picture, or other data that is not text
    }

    TextSink text(x);
    if (!x.convert(target, std::ref(text))) {
        // An owner that does not list its targets may simply have no text; one that
        // listed the text and then refuses it has failed.
        if (!listed)
            return u""_qs;
        throw ClipboardError("the clipboard's owner refused its text");
    }
    return text.take();
}

void X11Clipboard::setText(const QString &text)
{
    const QClipboard *qt = QGuiApplication::clipboard();
    const bool ownedBefore = qt && qt->ownsClipboard();
    const xcb_window_t before = qtSideOwner();
    QtClipboard::setText(text);
    // Qt only warns when the X server refuses it the clipboard (an older time stamp than
    // the present owner's); the text then never reached the clipboard.
    const xcb_window_t after = qtSideOwner();
    if (after == XCB_NONE || (after == before && !ownedBefore))
        throw ClipboardError("the program could not take the clipboard");
}

uint32_t X11Clipboard::qtSideOwner()
{
    // A round trip on Qt's own connection is safe: only events are read by Qt's event
    // thread, replies come back to the caller. It saves a connection of our own.
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c)
        throw ClipboardError("no connection to the X server");
    if (m_clipboardAtom == XCB_NONE) {
        Reply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 9, "CLIPBOARD"), nullptr));
        if (!reply)
            throw ClipboardError("cannot name the clipboard");
        m_clipboardAtom = reply->atom;
    }
    Reply<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, m_clipboardAtom), nullptr));
    if (!reply)
        throw ClipboardError("cannot ask for the clipboard's owner");
    return reply->owner;
}
