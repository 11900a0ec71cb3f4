// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "addressspace.h"

#include "platform/x11/x11clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPoint>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <xcb/xcb.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Handed to posix_spawnp() so that Xvfb starts with this process's environment.
extern char **environ;

namespace {

xcb_atom_t internAtom(xcb_connection_t *c, const QByteArray &name)
{
    auto *reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.constData()), nullptr);
    const xcb_atom_t result = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return result;
}

QByteArray atomName(xcb_connection_t *c, xcb_atom_t atom)
{
    auto *reply = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr);
    if (!reply)
        return {};
    QByteArray name(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply));
    std::free(reply);
    return name;
}

/// How the other program that owns the clipboard behaves.
enum class Owner {
    Serves, ///< lists its targets and sends the data, in pieces when large
    Silent, ///< never answers, like a stopped program
    StallsMidway, ///< sends two pieces of a large text, then nothing
    Slow, ///< answers every step, each after 300 ms
    NoTargetsList, ///< refuses TARGETS but sends its text when asked
    RefusesAll, ///< refuses every request
    ListsButRefuses, ///< lists a text target, then refuses it
    Endless, ///< an incremental transfer that never ends
    AnnouncesHuge, ///< announces 4 GiB for an incremental transfer of its few bytes
    AnswersAsInteger, ///< answers a request for text with data typed INTEGER
    AnswersAsPicture, ///< answers a request for text with data typed image/png
    NoProperty, ///< reports an answer but never sets the property
    StaleNotify, ///< sends a stale answer to the list of targets before each answer
    EndlessTargets, ///< sends its list of targets incrementally, forever
    HugeTargets, ///< lists twenty thousand targets at once
    AnswersLate, ///< answers its first request for text only when the next one comes, with
                 ///< other bytes, and that one a moment later
};

/// Another program owning the clipboard, on its own connection and thread, answering requests
/// as scripted. It records every target it was asked for.
class FakeOwner
{
public:
    FakeOwner(Owner behaviour, QByteArray data, QList<QByteArray> types, int piece = 65537,
              const QByteArray &selection = "CLIPBOARD")
        : m_behaviour(behaviour)
        , m_data(std::move(data))
        , m_typeNames(std::move(types))
        , m_piece(piece)
    {
        m_c = xcb_connect(nullptr, nullptr);
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        m_window = xcb_generate_id(m_c);
        xcb_create_window(m_c, 0, m_window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        m_clipboard = atom(selection);
        m_targets = atom("TARGETS");
        m_incr = atom("INCR");
        m_png = atom("image/png");
        const QByteArray title = "Hostile editor";
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING,
                            8, uint32_t(title.size()), title.constData());
        for (const QByteArray &name : m_typeNames)
            m_types.append(atom(name));
        xcb_set_selection_owner(m_c, m_window, m_clipboard, XCB_CURRENT_TIME);
        xcb_flush(m_c);
        m_thread = std::thread([this] { serve(); });
    }

    // The thread must end before the connection it uses is closed. When idle it sees the flag
    // within 20 ms, the timeout of its poll. Disconnecting destroys the window, and the selection
    // then has no owner.
    ~FakeOwner()
    {
        m_stop = true;
        m_thread.join();
        xcb_disconnect(m_c);
    }

    // Returns a copy made under the lock, since the serving thread may append at the same time.
    QList<QByteArray> asked() const
    {
        std::lock_guard lock(m_mutex);
        return m_asked;
    }

    /// The windows that asked, in the order they did.
    QList<xcb_window_t> requestors() const
    {
        std::lock_guard lock(m_mutex);
        return m_requestors;
    }

private:
    xcb_atom_t atom(const QByteArray &name) { return internAtom(m_c, name); }

    QByteArray nameOf(xcb_atom_t a) { return atomName(m_c, a); }

    // Called once for each request and once for each piece. A text of 300000 bytes makes 8 pauses,
    // about 2.4 s: the list of targets, the request for text, five pieces and the empty one that
    // ends them.
    void pause()
    {
        if (m_behaviour == Owner::Slow)
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }

    // Ends one request. The property has to be written before this, because the requestor reads it
    // when the event arrives; XCB_NONE in its place means that the request is refused. With an
    // empty event mask the event goes to the client that created the requestor's window. The flush
    // is needed because xcb only buffers requests.
    void notify(const xcb_selection_request_event_t &request, xcb_atom_t property)
    {
        xcb_selection_notify_event_t event {};
        event.response_type = XCB_SELECTION_NOTIFY;
        event.time = request.time;
        event.requestor = request.requestor;
        event.selection = request.selection;
        event.target = request.target;
        event.property = property;
        xcb_send_event(m_c, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&event));
        xcb_flush(m_c);
    }

    void answer(const xcb_selection_request_event_t &request)
    {
        {
            std::lock_guard lock(m_mutex);
            m_asked.append(nameOf(request.target));
            m_requestors.append(request.requestor);
        }
        if (m_behaviour == Owner::Silent)
            return;
        if (m_behaviour == Owner::AnswersLate && request.target != m_targets) {
            if (!m_held && !m_answeredLate) {
                m_held = request;
                return;
            }
            if (m_held) {
                const QByteArray late = "the late answer to a read given up";
                xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_held->requestor, m_held->property,
                                    m_held->target, 8, uint32_t(late.size()), late.constData());
                notify(*m_held, m_held->property);
                m_held.reset();
                m_answeredLate = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
        pause();
        const bool targets = request.target == m_targets;
        const bool offered = m_types.contains(request.target);
        const bool refuse = m_behaviour == Owner::RefusesAll
            || (targets && m_behaviour == Owner::NoTargetsList)
            || (!targets && m_behaviour == Owner::ListsButRefuses) || (!targets && !offered);
        if (refuse) {
            notify(request, XCB_NONE);
            return;
        }
        if (m_behaviour == Owner::StaleNotify && !targets) {
            xcb_selection_notify_event_t stale = staleAnswer(request);
            xcb_send_event(m_c, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char *>(&stale));
            xcb_flush(m_c);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        QList<xcb_atom_t> list {m_targets};
        list.append(m_types);
        if (m_behaviour == Owner::HugeTargets)
            list.append(QList<xcb_atom_t>(20000, m_targets));
        const bool incremental = m_behaviour == Owner::Endless
            || m_behaviour == Owner::AnnouncesHuge || (!targets && m_data.size() > m_piece);
        if (m_behaviour == Owner::NoProperty && !targets) {
            // Reports an answer that is not there.
        } else if (targets && m_behaviour == Owner::EndlessTargets) {
            startIncremental(request, XCB_ATOM_ATOM, 32, 4096);
        } else if (targets) {
            xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, request.requestor, request.property,
                                XCB_ATOM_ATOM, 32, uint32_t(list.size()), list.constData());
        } else if (m_behaviour == Owner::AnswersAsInteger
                   || m_behaviour == Owner::AnswersAsPicture) {
            const xcb_atom_t type
                = m_behaviour == Owner::AnswersAsInteger ? xcb_atom_t(XCB_ATOM_INTEGER) : m_png;
            xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, request.requestor, request.property,
                                type, 8, uint32_t(m_data.size()), m_data.constData());
        } else if (incremental) {
            startIncremental(request, request.target, 8,
                             m_behaviour == Owner::AnnouncesHuge ? UINT32_MAX
                                                                 : uint32_t(m_data.size()));
        } else {
            xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, request.requestor, request.property,
                                request.target, 8, uint32_t(m_data.size()), m_data.constData());
        }
        notify(request, request.property);
    }

    // Agrees with the pending request in requestor, selection and property. Only the target, and
    // the time left at 0, tell it from the real answer.
    xcb_selection_notify_event_t staleAnswer(const xcb_selection_request_event_t &request)
    {
        xcb_selection_notify_event_t event {};
        event.response_type = XCB_SELECTION_NOTIFY;
        event.requestor = request.requestor;
        event.selection = request.selection;
        event.target = m_targets;
        event.property = request.property;
        return event;
    }

    /// Incremental: the requestor deletes the property for each next piece.
    void startIncremental(const xcb_selection_request_event_t &request, xcb_atom_t type,
                          uint8_t format, uint32_t announced)
    {
        // Each client has its own event mask on a window, so this leaves the reader's mask alone.
        // It must be in place before the reader hears of the answer, or the deletion that asks for
        // the first piece could go unseen.
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(m_c, request.requestor, XCB_CW_EVENT_MASK, &events);
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, request.requestor, request.property, m_incr,
                            32, 1, &announced);
        // There is room for one transfer: a new one replaces whatever was unfinished and starts
        // again at offset 0.
        m_transfer = {request.requestor, request.property, type, 0, 0, format};
    }

    // Sends one piece for one deletion, so the requestor sets the pace. The owner's own writes
    // come back as property events too; their state is not XCB_PROPERTY_DELETE, which keeps them
    // from setting off another piece.
    void nextPiece(const xcb_property_notify_event_t &event)
    {
        if (event.window != m_transfer.window || event.atom != m_transfer.property
            || event.state != XCB_PROPERTY_DELETE || m_transfer.window == XCB_NONE)
            return;
        // By now 131074 bytes have been sent, and the request for the third piece stays
        // unanswered.
        if (m_behaviour == Owner::StallsMidway && m_transfer.pieces == 2)
            return;
        pause();
        if (m_behaviour == Owner::Endless || m_behaviour == Owner::EndlessTargets) {
            // The same piece again and again, never the empty one that would end it.
            const QByteArray piece(m_piece, 'x');
            // The length is counted in items of the format, not in bytes: 1 MiB is 1048576 items
            // at format 8 but 262144 at format 32.
            xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_transfer.window, m_transfer.property,
                                m_transfer.type, m_transfer.format,
                                uint32_t(piece.size() * 8 / m_transfer.format), piece.constData());
            xcb_flush(m_c);
            ++m_transfer.pieces;
            return;
        }
        // The last piece is shorter, and one of length 0 follows it: 70000 bytes go as 65537, 4463
        // and 0. The empty property is what tells the requestor that the text is complete.
        const qsizetype length = std::min<qsizetype>(m_piece, m_data.size() - m_transfer.offset);
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_transfer.window, m_transfer.property,
                            m_transfer.type, 8, uint32_t(length),
                            m_data.constData() + m_transfer.offset);
        xcb_flush(m_c);
        m_transfer.offset += length;
        ++m_transfer.pieces;
        // The requestor deletes the empty property as well, and that deletion must not start
        // another piece.
        if (length == 0)
            m_transfer.window = XCB_NONE;
    }

    // Handles all queued events before it waits, because xcb may already have read them from the
    // socket, and poll() would not report those. The timeout makes the loop look at m_stop even
    // when no event comes.
    void serve()
    {
        while (!m_stop) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_c)) {
                // The top bit only marks an event sent by another client, so it is masked off
                // before the comparison.
                const int type = event->response_type & 0x7f;
                if (type == XCB_SELECTION_REQUEST)
                    answer(*reinterpret_cast<xcb_selection_request_event_t *>(event));
                else if (type == XCB_PROPERTY_NOTIFY)
                    nextPiece(*reinterpret_cast<xcb_property_notify_event_t *>(event));
                std::free(event);
            }
            pollfd fd {xcb_get_file_descriptor(m_c), POLLIN, 0};
            ::poll(&fd, 1, 20);
        }
    }

    // The incremental transfer under way; a window of XCB_NONE means that there is none.
    struct Transfer
    {
        xcb_window_t window = XCB_NONE;
        xcb_atom_t property = XCB_NONE;
        xcb_atom_t type = XCB_NONE;
        // Bytes of m_data already sent. The endless behaviours leave it at 0.
        qsizetype offset = 0;
        // Pieces sent so far, by which StallsMidway knows when to stop.
        int pieces = 0;
        // Bits per item of the property: 8 for text, 32 for a list of atoms.
        uint8_t format = 8;
    };

    Owner m_behaviour;
    QByteArray m_data;
    QList<QByteArray> m_typeNames;
    qsizetype m_piece;
    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_window = XCB_NONE;
    xcb_atom_t m_clipboard = XCB_NONE;
    xcb_atom_t m_targets = XCB_NONE;
    xcb_atom_t m_incr = XCB_NONE;
    xcb_atom_t m_png = XCB_NONE;
    QList<xcb_atom_t> m_types;
    Transfer m_transfer;
    std::optional<xcb_selection_request_event_t> m_held;
    bool m_answeredLate = false;
    std::thread m_thread;
    std::atomic<bool> m_stop = false;
    mutable std::mutex m_mutex;
    QList<QByteArray> m_asked;
    QList<xcb_window_t> m_requestors;
};

QByteArray largeText()
{
    // Multi-byte characters throughout, so that pieces end inside characters.
    QByteArray text;
    // Stops at the first line that reaches 3 MiB, so the text is slightly longer and ends with a
    // whole line. At 65537 bytes each that makes 48 pieces. The running number makes every line
    // different, so a lost or repeated piece cannot go unnoticed.
    for (int i = 0; text.size() < 3 * 1024 * 1024; ++i)
        text += "line " + QByteArray::number(i)
            + " \xc3\xa9t\xc3\xa9 \xe4\xb8\xad \xf0\x9f\x98\x80\r\n";
    return text;
}

const QList<QByteArray> kUtf8 {"UTF8_STRING"};

/// What another program got for one target: the answer's type (in a transfer in pieces, the
/// type of every piece, or "mixed") and its bytes.
struct Answer
{
    QByteArray type;
    QByteArray data;
};

/// Another program that asks for selections on its own connection: for the clipboard as one
/// target, taking the answer whole or in pieces; or for a selection many times at once,
/// each into a property of its own, counting how they are answered.
class Requestor
{
public:
    Requestor()
    {
        m_c = xcb_connect(nullptr, nullptr);
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        m_window = xcb_generate_id(m_c);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(m_c, 0, m_window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                          &events);
        m_property = atom("STASHBAY_TEST_ANSWER");
    }
    ~Requestor() { xcb_disconnect(m_c); }
    Requestor(const Requestor &) = delete;
    Requestor &operator=(const Requestor &) = delete;

    xcb_atom_t atom(const QByteArray &name) { return internAtom(m_c, name); }

    /// The answer, or nothing when the request was refused or not answered within 10 s.
    std::optional<Answer> read(const QByteArray &target)
    {
        xcb_convert_selection(m_c, m_window, atom("CLIPBOARD"), atom(target), m_property,
                              XCB_CURRENT_TIME);
        xcb_flush(m_c);
        const auto notified = [](xcb_generic_event_t *e) {
            return (e->response_type & 0x7f) == XCB_SELECTION_NOTIFY;
        };
        xcb_generic_event_t *event = next(notified);
        const bool answered = event
            && reinterpret_cast<xcb_selection_notify_event_t *>(event)->property == m_property;
        std::free(event);
        if (!answered)
            return std::nullopt;
        Answer answer = take();
        if (answer.type != "INCR")
            return answer;
        answer = {};
        const auto newPiece = [this](xcb_generic_event_t *e) {
            const auto *notify = reinterpret_cast<xcb_property_notify_event_t *>(e);
            return (e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY && notify->atom == m_property
                && notify->state == XCB_PROPERTY_NEW_VALUE;
        };
        while (xcb_generic_event_t *piece = next(newPiece)) {
            std::free(piece);
            const Answer part = take();
            if (part.data.isEmpty())
                return answer;
            if (answer.type.isEmpty() || answer.type == part.type)
                answer.type = part.type;
            else
                answer.type = "mixed";
            answer.data += part.data;
        }
        return std::nullopt;
    }

    void ask(xcb_atom_t selection, int times)
    {
        for (int i = 0; i < times; ++i) {
            xcb_convert_selection(m_c, m_window, selection, atom("UTF8_STRING"),
                                  atom("ANSWER_" + QByteArray::number(m_asked++)),
                                  XCB_CURRENT_TIME);
        }
        xcb_flush(m_c);
    }

    struct Answers
    {
        int refused = 0;
        int inPieces = 0; ///< transfers begun with INCR
    };
    /// The answers to ask() that come within `ms`; the window's events are handled
    /// meanwhile when `pump` says so.
    Answers answersWithin(int ms, bool pump)
    {
        Answers answers;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            if (pump)
                QCoreApplication::processEvents();
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_c)) {
                if ((event->response_type & 0x7f) == XCB_SELECTION_NOTIFY) {
                    const auto *notify = reinterpret_cast<xcb_selection_notify_event_t *>(event);
                    if (notify->property == XCB_NONE)
                        ++answers.refused;
                    else if (typeOf(notify->property) == atom("INCR"))
                        ++answers.inPieces;
                }
                std::free(event);
            }
            pollfd fd {xcb_get_file_descriptor(m_c), POLLIN, 0};
            ::poll(&fd, 1, 10);
        }
        return answers;
    }

private:
    xcb_atom_t typeOf(xcb_atom_t property)
    {
        auto *reply = xcb_get_property_reply(
            m_c, xcb_get_property(m_c, 0, m_window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1),
            nullptr);
        const xcb_atom_t type = reply ? reply->type : XCB_NONE;
        std::free(reply);
        return type;
    }

    /// The property's type and bytes, the property deleted: for a transfer in pieces, the
    /// call for the next piece.
    Answer take()
    {
        auto *reply
            = xcb_get_property_reply(m_c,
                                     xcb_get_property(m_c, 1, m_window, m_property,
                                                      XCB_GET_PROPERTY_TYPE_ANY, 0, UINT32_MAX / 4),
                                     nullptr);
        xcb_flush(m_c);
        if (!reply)
            return {};
        Answer answer;
        answer.type = atomName(m_c, reply->type);
        answer.data = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                                 xcb_get_property_value_length(reply));
        std::free(reply);
        return answer;
    }

    /// The next event that `wanted` picks, or null after 10 s.
    template<typename Wanted> xcb_generic_event_t *next(Wanted wanted)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 10000) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_c)) {
                if (wanted(event))
                    return event;
                std::free(event);
            }
            pollfd fd {xcb_get_file_descriptor(m_c), POLLIN, 0};
            ::poll(&fd, 1, 20);
        }
        return nullptr;
    }

    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_window = XCB_NONE;
    xcb_atom_t m_property = XCB_NONE;
    int m_asked = 0;
};

} // namespace

// QTest keeps its data columns in QVariants, which need these types declared.
Q_DECLARE_METATYPE(Owner)
Q_DECLARE_METATYPE(ClipboardError::Kind)

/// The X11 clipboard against other programs that answer, fail to answer, or refuse.
/// The clipboard's owner window (or `selection`'s) as another program sees it.
static xcb_window_t clipboardOwner(const QByteArray &selection = "CLIPBOARD")
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    auto *reply = xcb_get_selection_owner_reply(
        c, xcb_get_selection_owner(c, internAtom(c, selection)), nullptr);
    const xcb_window_t owner = reply->owner;
    std::free(reply);
    xcb_disconnect(c);
    return owner;
}

class tst_X11Clipboard : public QObject
{
    Q_OBJECT
private slots:
    void readsWhatTheOwnerHas_data();
    void readsWhatTheOwnerHas();
    void silentOwnerIsAnError_data();
    void silentOwnerIsAnError();
    void hostileOwnerIsAnError_data();
    void hostileOwnerIsAnError();
    void lateAnswerToAReadGivenUpIsNotTheNextOnes();
    void readsGoOnAfterTheirConnectionBroke();
    void cancelInTheProgressDialogEndsATransfer_data();
    void cancelInTheProgressDialogEndsATransfer();
    void hasTextAsksForTheTargetsOnly_data();
    void hasTextAsksForTheTargetsOnly();
    void noOwnerIsEmpty();
    void ownTextIsReadWithoutAskingX();
    void ownEmptyTextOffersNothing();
    void ownTextIsTypedByItsEncoding_data();
    void ownTextIsTypedByItsEncoding();
    void ownTextIsServedExactly_data();
    void ownTextIsServedExactly();
    void ownTextInSlicesIsServedExactly_data();
    void ownTextInSlicesIsServedExactly();
    void copyWithoutRoomForItsEncodingFailsAtOnce();
    void ownLargeTextOffersTextWithoutBeingMadeAgain();
    void eachSelectionIsReadExactly_data();
    void eachSelectionIsReadExactly();
    void ownSelectionIsMadeOnlyWhenAskedFor_data();
    void ownSelectionIsMadeOnlyWhenAskedFor();
    void ownSelectionEnds_data();
    void ownSelectionEnds();
    void selectionTakenByAnotherProgramIsTheirs();
    void selectionThatCannotBeMadeIsRefused();
    void selectionChangedWhileAskedForIsTheNewOne();
    void requestsWaitingForTheSelectionAreBounded();
    void selectionAndClipboardShareTheTransfersCap();
};

// `asked` is the exact list of requests in order: TARGETS, then at most one text target. A second
// attempt or a request for another type makes the row fail.
void tst_X11Clipboard::readsWhatTheOwnerHas_data()
{
    QTest::addColumn<Owner>("owner");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QList<QByteArray>>("types");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QByteArray>>("asked");

    static const char bytes[] = "  a\r\nb\rc\n\t\0\xc2\xa0\xd7\xa9 \xef\xbb\xbf\0";
    // The length is given because the data holds NUL bytes. Taking one off drops only the NUL that
    // the compiler appends; the one written at the end of the literal stays.
    const QByteArray exact(bytes, sizeof bytes - 1);
    QTest::newRow("exact bytes, NUL at the end")
        << Owner::Serves << exact << kUtf8 << QString::fromUtf8(exact)
        << QList<QByteArray> {"TARGETS", "UTF8_STRING"};
    // The expected text is written out because QString::fromUtf8() would drop a leading byte order
    // mark.
    QTest::newRow("byte order mark at the start kept")
        << Owner::Serves << QByteArray("\xef\xbb\xbfx") << kUtf8 << u"\ufeffx"_qs
        << QList<QByteArray> {"TARGETS", "UTF8_STRING"};
    QTest::newRow("empty text") << Owner::Serves << QByteArray() << kUtf8 << u""_qs
                                << QList<QByteArray> {"TARGETS", "UTF8_STRING"};
    const QByteArray large = largeText();
    QTest::newRow("3 MB in pieces that split characters")
        << Owner::Serves << large << kUtf8 << QString::fromUtf8(large)
        << QList<QByteArray> {"TARGETS", "UTF8_STRING"};
    // The whole transfer lasts far longer than any single gap in it, which must not be taken for
    // silence.
    QTest::newRow("slow owner, every piece after 300 ms")
        << Owner::Slow << large.left(300000) << kUtf8 << QString::fromUtf8(large.left(300000))
        << QList<QByteArray> {"TARGETS", "UTF8_STRING"};
    // The two bytes left of a three-byte character give one replacement mark together, not one
    // each.
    QTest::newRow("text cut inside a character ends in a replacement")
        << Owner::Serves << QByteArray("ab\xe4\xb8") << kUtf8 << u"ab\ufffd"_qs
        << QList<QByteArray> {"TARGETS", "UTF8_STRING"};
    // STRING is Latin-1, where the single byte 0xe9 is a whole character; as UTF-8 it would be
    // broken.
    QTest::newRow("Latin-1 STRING only")
        << Owner::Serves << QByteArray("caf\xe9") << QList<QByteArray> {"STRING"} << u"caf\u00e9"_qs
        << QList<QByteArray> {"TARGETS", "STRING"};
    // STRING is listed first, so the choice cannot come from the order of the list. Read as
    // Latin-1, the two bytes would give two characters instead of one.
    QTest::newRow("UTF-8 preferred over STRING")
        << Owner::Serves << QByteArray("\xc3\xa9") << QList<QByteArray> {"STRING", "UTF8_STRING"}
        << u"\u00e9"_qs << QList<QByteArray> {"TARGETS", "UTF8_STRING"};
    QTest::newRow("picture only: empty, picture never asked for")
        << Owner::Serves << QByteArray("\x89PNG") << QList<QByteArray> {"image/png"} << u""_qs
        << QList<QByteArray> {"TARGETS"};
    QTest::newRow("picture and text: the text")
        << Owner::Serves << QByteArray("t") << QList<QByteArray> {"image/png", "UTF8_STRING"}
        << u"t"_qs << QList<QByteArray> {"TARGETS", "UTF8_STRING"};
    QTest::newRow("no list of targets, text when asked")
        << Owner::NoTargetsList << QByteArray("old") << kUtf8 << u"old"_qs
        << QList<QByteArray> {"TARGETS", "UTF8_STRING"};
    // Without a list nothing was promised, so a refusal of the text as well means an empty
    // clipboard. An owner that listed the text and then refuses it is an error, see
    // silentOwnerIsAnError_data().
    QTest::newRow("refuses everything: no text")
        << Owner::RefusesAll << QByteArray("x") << kUtf8 << u""_qs
        << QList<QByteArray> {"TARGETS", "UTF8_STRING"};
    // The announced size is only a claim; the reader has to go by the bytes that arrive.
    QTest::newRow("4 GiB announced, then ten bytes")
        << Owner::AnnouncesHuge << QByteArray("ten bytes!") << kUtf8 << u"ten bytes!"_qs
        << QList<QByteArray> {"TARGETS", "UTF8_STRING"};
    // The stale event names the very property of the request, so a reader that looked at the
    // property alone would read it too early.
    QTest::newRow("a stale answer to the list of targets first")
        << Owner::StaleNotify << QByteArray("abc") << kUtf8 << u"abc"_qs
        << QList<QByteArray> {"TARGETS", "UTF8_STRING"};
}

void tst_X11Clipboard::readsWhatTheOwnerHas()
{
    QFETCH(Owner, owner);
    QFETCH(QByteArray, data);
    QFETCH(QList<QByteArray>, types);
    QFETCH(QString, text);
    QFETCH(QList<QByteArray>, asked);
    // Declared before the clipboard object and so destroyed after it: the owner goes on answering
    // for as long as the reader exists.
    FakeOwner other(owner, data, types);
    X11Clipboard clipboard;
    QString read;
    try {
        read = clipboard.text();
    } catch (const ClipboardError &error) {
        QFAIL(error.what());
    }
    // A null QString compares equal to an empty one, so the comparisons below would not notice it.
    QVERIFY(!read.isNull());
    // The sizes are compared first and the texts with a plain ==, so that a mismatch in 3 MB
    // reports numbers and not the text.
    QCOMPARE(read.size(), text.size());
    QVERIFY(read == text);
    // The list is complete by now, since the owner notes a target before it answers.
    QCOMPARE(other.asked(), asked);
}

void tst_X11Clipboard::silentOwnerIsAnError_data()
{
    QTest::addColumn<Owner>("owner");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<ClipboardError::Kind>("kind");
    QTest::newRow("never answers")
        << Owner::Silent << QByteArray("x") << ClipboardError::NotAnswering;
    QTest::newRow("stops in the middle of a large text")
        << Owner::StallsMidway << largeText() << ClipboardError::NotAnswering;
    // A refusal is an answer, hence another kind than for the two silent owners.
    QTest::newRow("lists text, then refuses it")
        << Owner::ListsButRefuses << QByteArray("x") << ClipboardError::Failed;
}

void tst_X11Clipboard::silentOwnerIsAnError()
{
    QFETCH(Owner, owner);
    QFETCH(QByteArray, data);
    QFETCH(ClipboardError::Kind, kind);
    FakeOwner other(owner, data, kUtf8);
    X11Clipboard clipboard;
    QElapsedTimer clock;
    clock.start();
    try {
        clipboard.text();
        // Reached only when text() returned normally. QFAIL leaves the function, so the time below
        // is checked only after an error of the right kind.
        QFAIL("no ClipboardError");
    } catch (const ClipboardError &error) {
        QCOMPARE(error.kind(), kind);
    }
    // About a second of silence, where Qt alone would wait fifteen and report "".
    QVERIFY2(clock.elapsed() < 4000, qPrintable(QString::number(clock.elapsed())));
}

void tst_X11Clipboard::hostileOwnerIsAnError_data()
{
    QTest::addColumn<Owner>("owner");
    QTest::addColumn<ClipboardError::Kind>("kind");
    QTest::newRow("endless stream: refused at the ceiling")
        << Owner::Endless << ClipboardError::TooLarge;
    QTest::newRow("text typed INTEGER") << Owner::AnswersAsInteger << ClipboardError::NotText;
    QTest::newRow("text typed image/png") << Owner::AnswersAsPicture << ClipboardError::NotText;
    QTest::newRow("answer without its property") << Owner::NoProperty << ClipboardError::Failed;
    QTest::newRow("endless list of targets")
        << Owner::EndlessTargets << ClipboardError::TooManyFormats;
    QTest::newRow("list of twenty thousand targets")
        << Owner::HugeTargets << ClipboardError::TooManyFormats;
}

// Each is refused with its own kind of error, where the old reader stored "" or garbage, or
// grew without bound.
void tst_X11Clipboard::hostileOwnerIsAnError()
{
    QFETCH(Owner, owner);
    QFETCH(ClipboardError::Kind, kind);
    // Pieces of 1 MiB, sixteen times the usual size or nearly so, bring the endless owners to the
    // limits in fewer steps.
    FakeOwner other(owner, "\x89PNG text", kUtf8, 1 << 20);
    X11Clipboard clipboard;
    QElapsedTimer clock;
    clock.start();
    try {
        const QString text = clipboard.text();
        // Reports the size alone, as the text could be very large here.
        QFAIL(qPrintable(u"no ClipboardError but %1 characters"_qs.arg(text.size())));
    } catch (const ClipboardError &error) {
        QCOMPARE(error.kind(), kind);
    }
    // Printed and not checked: reading up to a limit takes as long as the machine needs.
    qInfo("refused after %lld ms", qlonglong(clock.elapsed()));
}

// The reads share one connection: what an owner sends for a read that was given up must never
// pass for the answer to a later one.
void tst_X11Clipboard::lateAnswerToAReadGivenUpIsNotTheNextOnes()
{
    FakeOwner other(Owner::AnswersLate, "fresh", kUtf8);
    X11Clipboard clipboard(std::chrono::milliseconds(300));
    try {
        clipboard.text();
        QFAIL("no ClipboardError");
    } catch (const ClipboardError &error) {
        QCOMPARE(error.kind(), ClipboardError::NotAnswering);
    }
    try {
        QCOMPARE(clipboard.text(), u"fresh"_qs);
    } catch (const ClipboardError &error) {
        QFAIL(error.what());
    }
    // And once more, now that the owner answers as it should.
    QCOMPARE(clipboard.text(), u"fresh"_qs);
}

// The reader's connection is kept from one read to the next; one that the X server ended
// (another program killed it) is made again.
void tst_X11Clipboard::readsGoOnAfterTheirConnectionBroke()
{
    FakeOwner other(Owner::Serves, "kept", kUtf8);
    X11Clipboard clipboard;
    QCOMPARE(clipboard.text(), u"kept"_qs);
    QCOMPARE(clipboard.text(), u"kept"_qs);
    const QList<xcb_window_t> requestors = other.requestors();
    QCOMPARE(requestors.size(), 4);
    QCOMPARE(requestors.count(requestors.first()), 4); // one window for both reads
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    xcb_kill_client(c, requestors.first());
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_disconnect(c);
    try {
        QCOMPARE(clipboard.text(), u"kept"_qs);
    } catch (const ClipboardError &error) {
        QFAIL(error.what());
    }
}

// A slow owner shows the progress dialog with its name; Cancel ends the transfer at once, and
// the program handled its events all along.
void tst_X11Clipboard::cancelInTheProgressDialogEndsATransfer_data()
{
    QTest::addColumn<QByteArray>("selection");
    QTest::newRow("the clipboard") << QByteArray("CLIPBOARD");
    QTest::newRow("PRIMARY, for a middle click") << QByteArray("PRIMARY");
}

void tst_X11Clipboard::cancelInTheProgressDialogEndsATransfer()
{
    QFETCH(QByteArray, selection);
    FakeOwner other(Owner::Slow, largeText(), kUtf8, 65537, selection);
    X11Clipboard clipboard;
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
    ticker.start(20);
    QString shown;
    qint64 cancelledAt = 0;
    QElapsedTimer clock;
    QTimer finder;
    connect(&finder, &QTimer::timeout, this, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog || dialog->objectName() != u"ClipboardProgress" || clock.elapsed() < 1000)
            return;
        shown = dialog->findChild<QLabel *>(u"LblProgress"_qs)->text();
        finder.stop();
        cancelledAt = clock.elapsed();
        dialog->findChild<QPushButton *>(u"CmdCancel"_qs)->click();
    });
    finder.start(50);
    clock.start();
    try {
        if (selection == "PRIMARY")
            clipboard.selectionText();
        else
            clipboard.text();
        QFAIL("no ClipboardError");
    } catch (const ClipboardError &error) {
        QCOMPARE(error.kind(), ClipboardError::Cancelled);
    }
    const qint64 elapsed = clock.elapsed();
    QVERIFY2(shown.contains(u"\u201cHostile editor\u201d"), qPrintable(shown));
    QVERIFY2(shown.contains(u"so far"), qPrintable(shown));
    QVERIFY2(elapsed - cancelledAt < 200, qPrintable(QString::number(elapsed - cancelledAt)));
    // A tick every 20 ms: the thread that waits went on handling events.
    QVERIFY2(ticks > elapsed / 20 / 2, qPrintable(u"%1 ticks in %2 ms"_qs.arg(ticks).arg(elapsed)));
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void tst_X11Clipboard::hasTextAsksForTheTargetsOnly_data()
{
    QTest::addColumn<Owner>("owner");
    QTest::addColumn<QList<QByteArray>>("types");
    QTest::addColumn<bool>("offered");
    QTest::newRow("text") << Owner::Serves << kUtf8 << true;
    QTest::newRow("legacy STRING") << Owner::Serves << QList<QByteArray> {"STRING"} << true;
    QTest::newRow("picture only") << Owner::Serves << QList<QByteArray> {"image/png"} << false;
    // An owner without a list may still have text, as the reading test shows, so the answer is
    // yes.
    QTest::newRow("no list of targets: maybe") << Owner::NoTargetsList << kUtf8 << true;
}

void tst_X11Clipboard::hasTextAsksForTheTargetsOnly()
{
    QFETCH(Owner, owner);
    QFETCH(QList<QByteArray>, types);
    QFETCH(bool, offered);
    FakeOwner other(owner, "x", types);
    X11Clipboard clipboard;
    QCOMPARE(clipboard.hasText(), offered);
    // One request and no more: the text itself must not be transferred just to learn that it is
    // there.
    QCOMPARE(other.asked(), QList<QByteArray> {"TARGETS"});
}

void tst_X11Clipboard::noOwnerIsEmpty()
{
    X11Clipboard clipboard;
    {
        FakeOwner gone(Owner::Serves, "x", kUtf8);
    } // its connection closes, and the clipboard has no owner
    // The server handles the closed connection in its own time, so the read is repeated until the
    // owner is gone.
    QTRY_COMPARE(clipboard.text(), u""_qs);
    QVERIFY(!clipboard.text().isNull());
    QVERIFY(!clipboard.hasText());
}

void tst_X11Clipboard::ownTextIsReadWithoutAskingX()
{
    X11Clipboard clipboard;
    clipboard.clear();
    QCOMPARE(clipboardOwner(), xcb_window_t(XCB_NONE));
    // The literal carries its length, so the NUL is part of the text and not its end.
    clipboard.setText(u"mine \0 \r\n"_qs);
    // Kept to recognise a takeover below: an owner window other than this one belongs to someone
    // else.
    const xcb_window_t mine = clipboardOwner();
    QVERIFY(mine != XCB_NONE);
    QCOMPARE(clipboard.text(), u"mine \0 \r\n"_qs);
    // Another program takes it over: now it is asked.
    FakeOwner other(Owner::Serves, "theirs", kUtf8);
    // The constructor of FakeOwner sends its claim but waits for no confirmation, so the change of
    // owner is polled for.
    QTRY_VERIFY(clipboardOwner() != mine);
    QCOMPARE(clipboard.text(), u"theirs"_qs);
}

void tst_X11Clipboard::ownEmptyTextOffersNothing()
{
    X11Clipboard clipboard;
    // Text comes first, so that the later "no" is due to the empty text and not to a clipboard
    // that never held any.
    clipboard.setText(u"x"_qs);
    QVERIFY(clipboard.hasText());
    clipboard.setText(u""_qs); // as the copy of an empty slot
    QVERIFY(!clipboard.hasText());
}

void tst_X11Clipboard::ownTextIsTypedByItsEncoding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("data");

    const QString small = u"caf\u00e9 \u4e2d\0\r\n"_qs;
    const QString large = QString::fromUtf8(largeText());
    // TEXT leaves the encoding to the owner, which names it by the answer's type: a reader
    // that took it for STRING, as the type TEXT would leave it to, would misread the UTF-8.
    QTest::newRow("TEXT: UTF-8, typed UTF8_STRING")
        << small << QByteArray("TEXT") << QByteArray("UTF8_STRING") << small.toUtf8();
    QTest::newRow("TEXT in pieces: each typed UTF8_STRING")
        << large << QByteArray("TEXT") << QByteArray("UTF8_STRING") << largeText();
    QTest::newRow("UTF8_STRING") << small << QByteArray("UTF8_STRING") << QByteArray("UTF8_STRING")
                                 << small.toUtf8();
    QTest::newRow("the UTF-8 MIME type")
        << small << QByteArray("text/plain;charset=utf-8") << QByteArray("text/plain;charset=utf-8")
        << small.toUtf8();
    QTest::newRow("STRING: Latin-1") << small << QByteArray("STRING") << QByteArray("STRING")
                                     << QByteArray("caf\xe9 ?\0\r\n", 9);
}

void tst_X11Clipboard::ownTextIsTypedByItsEncoding()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, data);
    X11Clipboard ours;
    ours.setText(text);
    Requestor other;
    const std::optional<Answer> answer = other.read(target);
    QVERIFY2(answer, "refused or not answered");
    QCOMPARE(answer->type, type);
    QCOMPARE(answer->data.size(), data.size());
    QVERIFY(answer->data == data);
    ours.clear();
}

void tst_X11Clipboard::ownTextIsServedExactly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("served");

    const auto same
        = [](const char *name, const QString &text) { QTest::newRow(name) << text << text; };
    same("empty", u""_qs);
    same("NUL, CR LF, lone CR, emoji", u"a\0b\r\nc\rd \U0001F600 \u05e9"_qs);
    // Large texts are encoded a piece at a time while they are served.
    same("3 MB of emoji: no piece ends inside a character",
         QString(u"\U0001F600"_qs).repeated(800 * 1024));
    same("3 MB of three-byte characters", QString(u"\u4e2d"_qs).repeated(1024 * 1024));
    same("5 MB of lines", QString(u"0123456789 line\r\n"_qs).repeated(320 * 1024));
    same("Latin-1 letters, NUL, CR LF", QString(u"caf\u00e9\0 cr\u00e8me\r\n\u00ff\u00a0"_qs));
    same("5 MB of Latin-1 lines", QString(u"\u00e9t\u00e9 line\r\n"_qs).repeated(400 * 1024));
    const QString large = QString(u"x"_qs).repeated(2 * 1024 * 1024);
    QTest::newRow("a lone half of a character at the end: the replacement mark")
        << large + QChar(0xd83d) << large + QChar(QChar::ReplacementCharacter);
    QTest::newRow("a lone half inside: the replacement mark")
        << u"a"_qs + QChar(0xdc00) + u"b"_qs << u"a\ufffdb"_qs;
}

void tst_X11Clipboard::ownTextIsServedExactly()
{
    QFETCH(QString, text);
    QFETCH(QString, served);
    X11Clipboard ours;
    // Another program's view: a second clipboard object has no text of its own and asks X.
    X11Clipboard theirs;
    // As a window gives it, and as a slot keeps it (at a byte a character where it can be).
    for (const bool compact : {false, true}) {
        if (compact)
            ours.clearAndSetCompact(CompactText(text));
        else
            ours.setText(text);
        const QString read = theirs.text();
        QCOMPARE(read.size(), served.size());
        QVERIFY(read == served);
        QVERIFY(ours.text() == served);
    }
    ours.clear();
    QCOMPARE(clipboardOwner(), xcb_window_t(XCB_NONE));
    QCOMPARE(theirs.text(), u""_qs);
}

namespace {

/// `text` as it is served: each half of a character without the other half beside it is the
/// replacement mark.
QString served(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            text[i] = QChar(QChar::ReplacementCharacter);
    }
    return text;
}

} // namespace

void tst_X11Clipboard::ownTextInSlicesIsServedExactly_data()
{
    // A text box's selection as the stretches of the strings under it: (from, length) of
    // each string in turn.
    QTest::addColumn<QStringList>("strings");
    QTest::addColumn<QList<QPoint>>("slices");

    const QString emoji = QString(u"\U0001F600"_qs).repeated(600 * 1024);
    const QString large = QString(u"0123456789 line\r\n"_qs).repeated(200 * 1024);
    QTest::newRow("the middle of a large string")
        << QStringList {large} << QList<QPoint> {{1001, 2000000}};
    QTest::newRow("two large strings, a character's halves in the two")
        << QStringList {emoji, emoji} << QList<QPoint> {{0, 700001}, {1, 600000}};
    QStringList strings;
    QList<QPoint> slices;
    for (int i = 0; i < 3000; ++i) {
        strings << emoji;
        slices << QPoint(i % 2, 301 + i % 7);
    }
    QTest::newRow("many short slices, cut between halves and not") << strings << slices;
    QTest::newRow("a lone first half, then a whole character")
        << QStringList {emoji, emoji} << QList<QPoint> {{0, 3}, {0, 4}};
}

void tst_X11Clipboard::ownTextInSlicesIsServedExactly()
{
    QFETCH(QStringList, strings);
    QFETCH(QList<QPoint>, slices);
    SharedText text;
    QString whole;
    for (qsizetype i = 0; i < strings.size(); ++i) {
        text.append(strings.at(i), slices.at(i).x(), slices.at(i).y());
        whole += strings.at(i).mid(slices.at(i).x(), slices.at(i).y());
    }
    X11Clipboard ours;
    ours.clearAndSetShared(text);
    // The program's own paste: made whole from the slices, or once encoded read back.
    const QString own = ours.text();
    QVERIFY(own == whole || own == served(whole));
    X11Clipboard theirs;
    const QString read = theirs.text();
    QCOMPARE(read.size(), served(whole).size());
    QVERIFY(read == served(whole));
    ours.clear();
}

void tst_X11Clipboard::eachSelectionIsReadExactly_data()
{
    QTest::addColumn<QByteArray>("selection");
    QTest::addColumn<QList<QByteArray>>("types");
    QTest::addColumn<QByteArray>("data");
    const QByteArray nul("ends in NUL\0", 12);
    QTest::newRow("PRIMARY") << QByteArray("PRIMARY") << kUtf8 << QByteArray("p\0q\r\n", 5);
    QTest::newRow("PRIMARY, 3 MB in pieces") << QByteArray("PRIMARY") << kUtf8 << largeText();
    QTest::newRow("a drop of UTF8_STRING and STRING, a final NUL")
        << QByteArray("XdndSelection") << QList<QByteArray> {"UTF8_STRING", "STRING"} << nul;
    QTest::newRow("a drop of text/plain;charset=utf-8 alone")
        << QByteArray("XdndSelection") << QList<QByteArray> {"text/plain;charset=utf-8"}
        << QByteArray("caf\xc3\xa9\0");
}

void tst_X11Clipboard::eachSelectionIsReadExactly()
{
    QFETCH(QByteArray, selection);
    QFETCH(QList<QByteArray>, types);
    QFETCH(QByteArray, data);
    FakeOwner other(Owner::Serves, data, types, 65537, selection);
    X11Clipboard clipboard;
    const QString read = selection == "PRIMARY" ? clipboard.selectionText()
                                                : clipboard.droppedText().value_or(u"none"_qs);
    QCOMPARE(read.size(), QString::fromUtf8(data).size());
    QVERIFY(read == QString::fromUtf8(data));
    // The clipboard itself is another selection: nobody owns it.
    QCOMPARE(clipboard.text(), u""_qs);
}

void tst_X11Clipboard::ownSelectionIsMadeOnlyWhenAskedFor_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("NUL, CR LF, lone CR") << u"a\0b\r\nc\r"_qs;
    QTest::newRow("5 MB of lines, in pieces")
        << QString(u"0123456789 line\r\n"_qs).repeated(320 * 1024);
}

// Selecting offers the text to other programs without making it: it is made when one asks,
// once for each selection, and what is asked for is what is selected at that moment.
void tst_X11Clipboard::ownSelectionIsMadeOnlyWhenAskedFor()
{
    QFETCH(QString, text);
    X11Clipboard ours;
    QObject box;
    QString selected = text;
    int made = 0;
    ours.offerSelection(&box, [&] {
        ++made;
        return selected;
    });
    QTRY_VERIFY(clipboardOwner("PRIMARY") != XCB_NONE);
    QCOMPARE(made, 0);
    // Another program's view: a second clipboard object asks X.
    X11Clipboard theirs;
    QString read = theirs.selectionText();
    QCOMPARE(made, 1);
    QCOMPARE(read.size(), text.size());
    QVERIFY(read == text);
    QVERIFY(theirs.selectionText() == text);
    QCOMPARE(made, 1);
    // Our own selection is read without asking X.
    QVERIFY(ours.selectionText() == text);
    // The selection changes: the next request has the new one.
    selected = u"other \0"_qs;
    ours.offerSelection(&box, [&] {
        ++made;
        return selected;
    });
    QTRY_COMPARE(theirs.selectionText(), selected);
    QCOMPARE(made, 3);
    // The clipboard is another selection, left alone.
    QCOMPARE(clipboardOwner(), xcb_window_t(XCB_NONE));
}

void tst_X11Clipboard::ownSelectionEnds_data()
{
    QTest::addColumn<bool>("destroyed");
    QTest::newRow("nothing selected any more") << false;
    QTest::newRow("the box is destroyed") << true;
}

// Nothing is copied when a selection ends: PRIMARY is given up, as other text boxes give it up.
void tst_X11Clipboard::ownSelectionEnds()
{
    QFETCH(bool, destroyed);
    X11Clipboard ours;
    auto box = std::make_unique<QObject>();
    ours.offerSelection(box.get(), [] { return u"selected"_qs; });
    X11Clipboard theirs;
    QTRY_COMPARE(theirs.selectionText(), u"selected"_qs);
    if (destroyed)
        box.reset();
    else
        ours.withdrawSelection(box.get());
    QTRY_COMPARE(clipboardOwner("PRIMARY"), xcb_window_t(XCB_NONE));
    QCOMPARE(theirs.selectionText(), u""_qs);
    QCOMPARE(ours.selectionText(), u""_qs);
    // Ending it again, or an offer that is not ours to end, changes nothing.
    QObject another;
    ours.withdrawSelection(&another);
    ours.withdrawSelection(box.get());
}

void tst_X11Clipboard::selectionTakenByAnotherProgramIsTheirs()
{
    X11Clipboard ours;
    QObject box;
    int made = 0;
    ours.offerSelection(&box, [&] {
        ++made;
        return u"ours"_qs;
    });
    QTRY_VERIFY(clipboardOwner("PRIMARY") != XCB_NONE);
    const xcb_window_t mine = clipboardOwner("PRIMARY");
    FakeOwner other(Owner::Serves, "theirs", kUtf8, 65537, "PRIMARY");
    QTRY_VERIFY(clipboardOwner("PRIMARY") != mine);
    // Until our owner has heard that it lost the selection, reading it gives our own text,
    // made for ourselves; once it has, the other program's, and ours is made for nobody.
    QTRY_COMPARE(ours.selectionText(), u"theirs"_qs);
    made = 0;
    QCOMPARE(ours.selectionText(), u"theirs"_qs);
    QCOMPARE(made, 0);
    // A new selection in the box takes it back.
    ours.offerSelection(&box, [&] {
        ++made;
        return u"ours again"_qs;
    });
    QTRY_COMPARE(clipboardOwner("PRIMARY"), mine);
    X11Clipboard theirs;
    QCOMPARE(theirs.selectionText(), u"ours again"_qs);
}

// A text that finds no memory to be made is refused, as a program that has no text: the other
// program is told at once and the selection stays offered.
void tst_X11Clipboard::selectionThatCannotBeMadeIsRefused()
{
    X11Clipboard ours;
    QObject box;
    bool fail = true;
    ours.offerSelection(&box, [&]() -> QString {
        if (fail)
            throw std::bad_alloc();
        return u"made"_qs;
    });
    QTRY_VERIFY(clipboardOwner("PRIMARY") != XCB_NONE);
    X11Clipboard theirs;
    QElapsedTimer clock;
    clock.start();
    try {
        theirs.selectionText();
        QFAIL("no ClipboardError");
    } catch (const ClipboardError &error) {
        QCOMPARE(error.kind(), ClipboardError::Failed);
    }
    QVERIFY2(clock.elapsed() < 500, qPrintable(QString::number(clock.elapsed())));
    fail = false;
    QCOMPARE(theirs.selectionText(), u"made"_qs);
}

// The box's selection changes between another program's request and the making of its text
// (the window's events come first): that program gets the selection as it is now.
void tst_X11Clipboard::selectionChangedWhileAskedForIsTheNewOne()
{
    X11Clipboard ours;
    QObject box;
    ours.offerSelection(&box, [&] {
        ours.offerSelection(&box, [] { return u"new"_qs; });
        return u"old"_qs;
    });
    QTRY_VERIFY(clipboardOwner("PRIMARY") != XCB_NONE);
    X11Clipboard theirs;
    QCOMPARE(theirs.selectionText(), u"new"_qs);
}

// While the window's thread is busy, requests for the selection wait for its text: no more
// than 16 at once, the rest refused at once, and each refused once the patience has passed.
void tst_X11Clipboard::requestsWaitingForTheSelectionAreBounded()
{
    X11Clipboard ours;
    QObject box;
    ours.offerSelection(&box, [] { return u"x"_qs; });
    QTRY_VERIFY(clipboardOwner("PRIMARY") != XCB_NONE);
    Requestor other;
    other.ask(XCB_ATOM_PRIMARY, 40);
    // This thread handles no events meanwhile: the text is never made.
    const int atOnce = other.answersWithin(1000, false).refused;
    const int later = other.answersWithin(3500, false).refused; // the owner's patience is 3 s
    QCOMPARE(atOnce, 40 - 16);
    QCOMPARE(later, 16);
    QCoreApplication::processEvents(); // the late questions find no request waiting
}

// The selection's transfers in pieces count with the clipboard's: four at once for one
// program in all.
void tst_X11Clipboard::selectionAndClipboardShareTheTransfersCap()
{
    const QString large = QString(u"0123456789 line\r\n"_qs).repeated(128 * 1024); // 2 MiB
    X11Clipboard ours;
    ours.setText(large);
    QObject box;
    ours.offerSelection(&box, [&] { return large; });
    QTRY_VERIFY(clipboardOwner("PRIMARY") != XCB_NONE);
    Requestor other;
    other.ask(other.atom("CLIPBOARD"), 2);
    other.ask(XCB_ATOM_PRIMARY, 3);
    const Requestor::Answers answers = other.answersWithin(1500, true);
    QCOMPARE(answers.inPieces, 4);
    QCOMPARE(answers.refused, 1);
}

namespace {

/// A private X server for this test alone, so it never touches the caller's display.
class XServer
{
public:
    // Starts Xvfb and waits until it is ready. With -displayfd the server picks a free display
    // number and writes it, with a newline, to the given descriptor once clients can connect. The
    // result is false when the pipe or the process cannot be made, or when Xvfb ends without
    // writing a number.
    bool start()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return false;
        const std::string fd = std::to_string(fds[1]);
        const char *argv[] = {"Xvfb",       "-displayfd", fd.c_str(), "-screen", "0",
                              "640x480x24", "-nolisten",  "tcp",      nullptr};
        if (posix_spawnp(&m_pid, "Xvfb", nullptr, nullptr, const_cast<char **>(argv), environ) != 0)
            return false;
        ::close(fds[1]);
        // With the parent's writing end closed, only Xvfb holds one. If it exits early, read()
        // returns 0 instead of waiting forever.
        std::string number;
        char c = 0;
        while (::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        if (number.empty())
            return false;
        // The number 42 becomes ":42", the form DISPLAY takes.
        m_display = ":" + number;
        return true;
    }

    ~XServer()
    {
        // The check matters, as kill() with -1 would signal every process this user may signal.
        // Waiting afterwards leaves no zombie behind.
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    const std::string &display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

} // namespace

// The text is encoded as it is served, after the copy has returned: without room for the
// whole of its UTF-8, the copy must fail there and then, not leave the clipboard empty later
// without a word.
void tst_X11Clipboard::copyWithoutRoomForItsEncodingFailsAtOnce()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer keeps an address space of its own");
#endif
    X11Clipboard ours;
    ours.setText(u"before"_qs);
    // 40 Mi characters of three UTF-8 bytes each: 120 MiB, where 64 MiB are left.
    const QString text = QString(u"\u4e2d"_qs).repeated(40 << 20);
    // Created after the text, whose 80 MiB of UTF-16 thus count as used already. Only what
    // setText() allocates has to fit into the 64 MiB.
    AddressSpaceLeft left(rlim_t(64) << 20);
    QVERIFY(left.isSet());
    // Stays empty if nothing is thrown, which is a different failure from the wrong kind of error.
    std::optional<ClipboardError::Kind> failure;
    try {
        ours.setText(text);
    } catch (const ClipboardError &error) {
        // Only noted here and checked once the limit is lifted, since a failing check needs memory
        // for its message.
        failure = error.kind();
    }
    QThread::msleep(500); // where the copy went on, its encoding runs out of memory meanwhile
    left.restore();
    QVERIFY2(failure, "the copy returned as if done");
    QCOMPARE(*failure, ClipboardError::OutOfMemory);
    // The clipboard holds what it held, for us and for another program.
    QCOMPARE(ours.text(), u"before"_qs);
    X11Clipboard theirs;
    QCOMPARE(theirs.text(), u"before"_qs);
}

// Whether the program's own text is there to paste (the viewer's Edit menu asks) is known
// without making the text again from its UTF-8: that would cost its size in memory, and fail
// where there is none.
void tst_X11Clipboard::ownLargeTextOffersTextWithoutBeingMadeAgain()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer keeps an address space of its own");
#endif
    X11Clipboard ours;
    ours.setText(QString(u"\u4e2d"_qs).repeated(40 << 20)); // 80 MiB as UTF-16
    QThread::msleep(1000); // encoded by now, and the text itself let go
    // 32 MiB are too few for the 80 MiB that the text would take as UTF-16, so hasText() can
    // succeed only without making it.
    AddressSpaceLeft left(rlim_t(32) << 20);
    QVERIFY(left.isSet());
    // Stays empty if hasText() throws, to tell a failure from the answer "no".
    std::optional<bool> offered;
    try {
        offered = ours.hasText();
    } catch (const std::exception &) {
    }
    left.restore();
    QVERIFY2(offered, "asking failed");
    QVERIFY(*offered);
    ours.clear();
}

int main(int argc, char *argv[])
{
    // Static, so that the server also ends where QTest ends the process itself (-functions).
    static XServer server;
    if (!server.start()) {
        std::fprintf(stderr, "cannot start Xvfb\n");
        return 1;
    }
    qputenv("DISPLAY", server.display().c_str());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    tst_X11Clipboard test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_x11clipboard.moc"
