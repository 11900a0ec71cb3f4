#include "x11clipboardowner.h"

#include "platform/clipboard.h"
#include "platform/platform.h"
#include "selectionrules.h"

#include <QStringEncoder>

#include "xcbreply.h"

#include <xcb/xcb.h>

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <list>
#include <mutex>
#include <optional>
#include <thread>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace SelectionRules;

enum Atom {
    ClipboardAtom,
    IncrAtom,
    AtomPairAtom,
    ClipboardManagerAtom,
    SaveTargetsAtom,
    TimeAtom,
    AtomCount
};

constexpr std::array<const char *, AtomCount> kAtomNames = {
    "CLIPBOARD", "INCR", "ATOM_PAIR", "CLIPBOARD_MANAGER", "SAVE_TARGETS", "STASHBAY_TIME",
};

/// How long the program waits for its own worker, or the X server, to take a command.
constexpr std::chrono::seconds kCommandWait(2);
/// How long a clipboard manager may stay silent while it takes the text, and in all.
constexpr std::chrono::seconds kManagerSilence(2);
constexpr std::chrono::seconds kManagerWait(10);

/// The text's encoder. Stateless, as no piece ends inside a character: a lone half of one
/// becomes the replacement mark, at the very end too, where a stateful encoder would keep it
/// waiting for a second half that never comes.
QStringEncoder utf8Encoder()
{
    return QStringEncoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
}

/// The text as it is served, in UTF-8, in segments that each end between two characters.
/// Made from the program's text one segment of a piece's size at a time, so that the first
/// piece goes out at once, the encoding of the rest overlaps the requestor's reading, and each
/// piece is sent from where it lies. Or given whole. Latin-1 is made from it a piece at a time.
struct Encoded
{
    QList<QByteArray> segments;
    qsizetype size = 0;
    QString source; ///< the text still to encode; released once all is encoded
    qsizetype consumed = 0;

    bool complete() const { return consumed >= source.size(); }
    /// The size of the whole, or less: a UTF-16 code unit is at least one UTF-8 byte.
    qsizetype lowerBound() const { return size + source.size() - consumed; }
    /// The same for its Latin-1, a byte a character: a character is at most four bytes of
    /// UTF-8, or two code units.
    qsizetype latin1LowerBound() const { return size / 4 + (source.size() - consumed) / 2; }

    void add(QByteArray segment)
    {
        size += segment.size();
        segments.append(std::move(segment));
    }

    /// Encodes up to `bytes` more, and at least one character.
    void encodeMore(qsizetype bytes)
    {
        QStringEncoder encoder = utf8Encoder();
        // Room for the first step to take two code units: the two halves of a character.
        QByteArray segment(std::max<qsizetype>(bytes, 6), Qt::Uninitialized);
        qsizetype used = 0;
        while (consumed < source.size()) {
            // Each step fills at most what is left, at three bytes a code unit.
            qsizetype n = std::min((segment.size() - used) / 3, source.size() - consumed);
            if (consumed + n < source.size() && n > 0
                && source.at(consumed + n - 1).isHighSurrogate())
                --n; // never between the two halves of a character
            if (n == 0)
                break;
            char *end = encoder.appendToBuffer(segment.data() + used,
                                               QStringView(source).mid(consumed, n));
            used = end - segment.constData();
            consumed += n;
        }
        segment.truncate(used);
        add(std::move(segment));
        if (complete()) {
            source = QString();
            consumed = 0;
        }
    }
};

/// One text sent in pieces to one requestor's property.
struct Transfer
{
    xcb_window_t requestor;
    xcb_atom_t property;
    xcb_atom_t type;
    uint32_t client;
    std::shared_ptr<Encoded> text; // shared by every transfer of the same text
    Clock::time_point deadline;
    qsizetype segment = 0;
    qsizetype offset = 0; // within the segment
    bool waiting = false; // for its next piece to be encoded
    bool latin1 = false; // each piece made Latin-1 as it goes out
};

enum class Command { None, Own, Clear, Save, Stop };

/// A request for the selection's text that waits for the program to make it.
struct Waiting
{
    xcb_selection_request_event_t request;
    Clock::time_point deadline;
};

/// The most requests for the selection that wait for its text at once; more are refused.
constexpr std::size_t kMaxWaiting = 16;

} // namespace

class X11ClipboardOwner::Worker
{
public:
    explicit Worker(std::chrono::milliseconds patience)
        : m_patience(patience)
    {
        int screenNumber = 0;
        m_c = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(m_c)) {
            xcb_disconnect(m_c);
            throw ClipboardError("cannot connect to the X server");
        }
        const xcb_setup_t *setup = xcb_get_setup(m_c);
        m_resourceIdMask = setup->resource_id_mask;
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
        for (int i = 0; i < screenNumber && screens.rem > 1; ++i)
            xcb_screen_next(&screens);

        // An invisible window owns the clipboard; its own property changes give the server's
        // time, which taking the clipboard needs.
        m_window = xcb_generate_id(m_c);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(m_c, 0, m_window, screens.data->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                          &events);

        std::array<xcb_intern_atom_cookie_t, AtomCount> cookies {};
        std::array<xcb_intern_atom_cookie_t, kOffered.size()> offered {};
        for (size_t i = 0; i < AtomCount; ++i)
            cookies[i] = intern(kAtomNames[i]);
        for (size_t i = 0; i < kOffered.size(); ++i)
            offered[i] = intern(kOffered[i].name);
        bool named = true;
        for (size_t i = 0; i < AtomCount; ++i)
            named = take(cookies[i], &m_atoms[i]) && named;
        for (size_t i = 0; i < kOffered.size(); ++i)
            named = take(offered[i], &m_offered[i]) && named;
        m_utf8Type = m_offered[3];
        m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (!named || m_wake < 0) {
            if (m_wake >= 0)
                ::close(m_wake);
            xcb_disconnect(m_c);
            throw ClipboardError("cannot name the clipboard");
        }
        m_piece = pieceSize(qsizetype(xcb_get_maximum_request_length(m_c)) * 4);
        xcb_flush(m_c);
        m_thread = std::thread([this] { run(); });
    }

    ~Worker()
    {
        command(Command::Stop);
        m_thread.join();
        ::close(m_wake);
        xcb_disconnect(m_c); // the server then gives up our ownership
    }

    void own(std::optional<QString> text, QByteArray utf8)
    {
        std::unique_lock lock(m_mutex);
        m_commandSource = std::move(text);
        m_commandUtf8 = std::move(utf8);
        lock.unlock();
        if (!command(Command::Own))
            throw ClipboardError("the program could not take the clipboard");
    }

    void clear()
    {
        if (!command(Command::Clear))
            throw ClipboardError("the program could not empty the clipboard");
    }

    bool owns()
    {
        {
            std::lock_guard lock(m_mutex);
            if (!m_owned)
                return false;
        }
        // The worker learns of a new owner only when its SelectionClear arrives; the server
        // knows at once.
        Reply<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
            m_c, xcb_get_selection_owner(m_c, m_atoms[ClipboardAtom]), nullptr));
        wake(); // the reply may have brought events that the worker's poll did not see
        return reply && reply->owner == m_window;
    }

    // The selection (PRIMARY), taken and given up on the worker, never waited for.
    void offerSelection(bool offered)
    {
        {
            std::lock_guard lock(m_mutex);
            ++m_selectionGeneration;
            m_selectionOffered = offered;
            m_selectionMine = offered;
            m_selectionAnswer.reset();
        }
        wake();
    }

    void answerSelection(uint64_t generation, std::optional<QString> text)
    {
        {
            std::lock_guard lock(m_mutex);
            if (generation != m_selectionGeneration)
                return;
            m_selectionAnswer = SelectionAnswer {generation, std::move(text)};
        }
        wake();
    }

    bool ownsSelection()
    {
        std::lock_guard lock(m_mutex);
        return m_selectionMine;
    }

    void whenSelectionAsked(std::function<void(uint64_t)> ask)
    {
        std::lock_guard lock(m_mutex);
        m_askForSelection = std::move(ask);
    }

    std::optional<QString> text()
    {
        if (!owns())
            return std::nullopt;
        QString source;
        QList<QByteArray> segments;
        {
            std::lock_guard lock(m_mutex);
            source = m_ownSource;
            segments = m_ownSegments;
        }
        if (!source.isNull())
            return source;
        qsizetype size = 0;
        for (const QByteArray &segment : segments)
            size += segment.size();
        QString text;
        text.reserve(size);
        for (const QByteArray &segment : segments)
            text.append(QString::fromUtf8(segment));
        return text.isNull() ? u""_qs : text;
    }

    std::optional<QList<QByteArray>> utf8(std::chrono::milliseconds timeout)
    {
        if (!owns())
            return std::nullopt;
        std::unique_lock lock(m_mutex);
        // The worker publishes the segments once the last of them is made.
        if (!m_changed.wait_for(lock, timeout,
                                [this] { return !m_owned || m_gone || m_ownSource.isNull(); })
            || !m_owned || m_gone)
            return std::nullopt;
        return m_ownSegments;
    }

    std::optional<bool> hasText()
    {
        if (!owns())
            return std::nullopt;
        std::lock_guard lock(m_mutex);
        return !m_ownSource.isEmpty()
            || std::any_of(m_ownSegments.cbegin(), m_ownSegments.cend(),
                           [](const QByteArray &segment) { return !segment.isEmpty(); });
    }

    bool saveToManager() { return command(Command::Save); }

    bool waitForTransfers(std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [this] { return m_underWay == 0 || m_gone; });
    }

    bool waitUntilLost(std::optional<std::chrono::milliseconds> timeout)
    {
        std::unique_lock lock(m_mutex);
        const auto lost = [this] { return !m_owned || m_gone; };
        if (!timeout) {
            m_changed.wait(lock, lost);
            return true;
        }
        return m_changed.wait_for(lock, *timeout, lost);
    }

private:
    xcb_intern_atom_cookie_t intern(const char *name)
    {
        return xcb_intern_atom(m_c, 0, uint16_t(std::strlen(name)), name);
    }

    bool take(xcb_intern_atom_cookie_t cookie, xcb_atom_t *atom)
    {
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(m_c, cookie, nullptr));
        *atom = reply ? reply->atom : XCB_NONE;
        return bool(reply);
    }

    void wake()
    {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
    }

    /// Hands a command to the worker and waits for its outcome, bounded.
    bool command(Command what)
    {
        std::lock_guard calls(m_callMutex);
        std::unique_lock lock(m_mutex);
        if (m_gone && what != Command::Stop)
            return false;
        m_command = what;
        m_done = false;
        const uint64_t serial = ++m_serial;
        m_started = Clock::now();
        m_activity = m_started;
        m_changed.notify_all(); // a worker whose server went waits for Stop here
        wake();
        if (what == Command::Stop) {
            m_changed.wait(lock, [this] { return m_done; });
            return true;
        }
        for (;;) {
            const auto now = Clock::now();
            const bool waited = what == Command::Save
                ? now - m_activity > kManagerSilence || now - m_started > kManagerWait
                : now - m_started > kCommandWait;
            if (m_done || waited || m_gone)
                break;
            m_changed.wait_for(lock, std::chrono::milliseconds(50));
        }
        const bool ok = m_done && m_ok;
        // A late outcome is ignored.
        m_serial = serial + 1;
        m_command = Command::None;
        m_commandSource.reset();
        m_commandUtf8 = {};
        return ok;
    }

    /// The outcome of command `serial`, unless its caller gave up on it.
    void finish(uint64_t serial, bool ok)
    {
        std::lock_guard lock(m_mutex);
        if (serial != m_serial)
            return;
        m_ok = ok;
        m_done = true;
        m_changed.notify_all();
    }

    void active()
    {
        std::lock_guard lock(m_mutex);
        m_activity = Clock::now();
    }

    // ------------------------------------------------------------------- the worker thread
    void run()
    {
        for (;;) {
            while (!m_backlog.empty()) {
                Reply<xcb_generic_event_t> event = std::move(m_backlog.front());
                m_backlog.pop_front();
                handleSafely(event.get());
            }
            while (xcb_generic_event_t *raw = xcb_poll_for_event(m_c)) {
                Reply<xcb_generic_event_t> event(raw);
                handleSafely(event.get());
            }
            if (xcb_connection_has_error(m_c)) {
                // The X server went: nothing more to serve; wait to be stopped.
                std::unique_lock lock(m_mutex);
                m_gone = true;
                m_owned = false;
                m_ownSource = {};
                m_ownSegments = {};
                m_selectionMine = false;
                m_changed.notify_all();
                m_changed.wait(lock, [this] { return m_command == Command::Stop; });
                m_done = true;
                m_changed.notify_all();
                return;
            }
            Command what;
            std::optional<QString> source;
            QByteArray utf8;
            uint64_t serial = 0;
            {
                std::lock_guard lock(m_mutex);
                what = std::exchange(m_command, Command::None);
                if (what == Command::Own) {
                    source = std::move(m_commandSource);
                    utf8 = std::move(m_commandUtf8);
                }
                serial = m_serial;
            }
            if (what == Command::Stop) {
                finish(serial, true);
                return;
            }
            bool encoding = false;
            try {
                switch (what) {
                case Command::Own:
                    finish(serial, takeClipboard(std::move(source), std::move(utf8)));
                    break;
                case Command::Clear:
                    finish(serial, emptyClipboard());
                    break;
                case Command::Save:
                    askManager(serial);
                    break;
                case Command::Stop:
                case Command::None:
                    break;
                }
                updateSelection();
                encoding = encodeMore();
            } catch (const std::bad_alloc &) {
                // No memory to encode the text: better an empty clipboard than a part.
                m_transfers.clear();
                emptyClipboard();
                finish(serial, false);
            }
            expire();
            expireWaiting();
            xcb_flush(m_c);
            giveBackMemory();
            {
                std::lock_guard lock(m_mutex);
                if (m_underWay != m_transfers.size()) {
                    m_underWay = m_transfers.size();
                    m_changed.notify_all();
                }
            }
            if (!m_backlog.empty())
                continue;
            // A round trip above (taking or emptying the clipboard, asking for its owner) may
            // have read events into the connection's queue, which poll() does not see: a
            // request that came meanwhile would wait for the next one.
            if (xcb_generic_event_t *queued = xcb_poll_for_queued_event(m_c)) {
                m_backlog.emplace_back(queued);
                continue;
            }
            std::array<pollfd, 2> fds {
                {{xcb_get_file_descriptor(m_c), POLLIN, 0}, {m_wake, POLLIN, 0}}};
            ::poll(fds.data(), fds.size(), encoding ? 0 : timeout());
            uint64_t count = 0;
            [[maybe_unused]] const ssize_t read = ::read(m_wake, &count, sizeof count);
        }
    }

    /// Milliseconds until the nearest deadline of a transfer or of a request that waits for
    /// the selection's text; -1 when there is none.
    int timeout() const
    {
        if (m_transfers.empty() && m_waiting.empty())
            return -1;
        Clock::time_point nearest = Clock::time_point::max();
        for (const Transfer &t : m_transfers)
            nearest = std::min(nearest, t.deadline);
        for (const Waiting &w : m_waiting)
            nearest = std::min(nearest, w.deadline);
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(nearest - Clock::now());
        return int(std::max<std::chrono::milliseconds::rep>(0, left.count()));
    }

    /// The server's present time: a change to our own property comes back stamped with it.
    std::optional<xcb_timestamp_t> serverTime()
    {
        const xcb_atom_t timeAtom = m_atoms[TimeAtom];
        xcb_change_property(m_c, XCB_PROP_MODE_APPEND, m_window, timeAtom, XCB_ATOM_STRING, 8, 0,
                            nullptr);
        xcb_flush(m_c);
        const Clock::time_point deadline = Clock::now() + kCommandWait;
        for (;;) {
            while (xcb_generic_event_t *raw = xcb_poll_for_event(m_c)) {
                Reply<xcb_generic_event_t> event(raw);
                if ((raw->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                    const auto *p = reinterpret_cast<const xcb_property_notify_event_t *>(raw);
                    if (p->window == m_window && p->atom == m_atoms[TimeAtom])
                        return p->time;
                }
                m_backlog.push_back(std::move(event));
            }
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            if (xcb_connection_has_error(m_c) || left.count() <= 0)
                return std::nullopt;
            pollfd fd {xcb_get_file_descriptor(m_c), POLLIN, 0};
            ::poll(&fd, 1, int(left.count()));
        }
    }

    xcb_window_t selectionOwner(xcb_atom_t selection)
    {
        Reply<xcb_get_selection_owner_reply_t> reply(
            xcb_get_selection_owner_reply(m_c, xcb_get_selection_owner(m_c, selection), nullptr));
        return reply ? reply->owner : XCB_NONE;
    }

    bool takeClipboard(std::optional<QString> source, QByteArray utf8)
    {
        const std::optional<xcb_timestamp_t> time = serverTime();
        if (!time)
            return false;
        xcb_set_selection_owner(m_c, m_window, m_atoms[ClipboardAtom], *time);
        if (selectionOwner(m_atoms[ClipboardAtom]) != m_window) {
            lose();
            return false;
        }
        m_time = *time;
        m_trimPending = m_trimPending || m_utf8; // the text before goes
        m_utf8 = std::make_shared<Encoded>();
        if (source) {
            m_utf8->source = std::move(*source);
            if (!m_utf8->complete())
                m_utf8->encodeMore(m_piece);
        } else {
            m_utf8->add(std::move(utf8));
        }
        std::lock_guard lock(m_mutex);
        m_owned = true;
        publish();
        return true;
    }

    /// What text() gives: the program's own text while it is encoded, then the encoding.
    /// Called under m_mutex.
    void publish()
    {
        m_ownSource = m_utf8 && !m_utf8->complete() ? m_utf8->source : QString();
        m_ownSegments = m_utf8 && m_utf8->complete() ? m_utf8->segments : QList<QByteArray>();
    }

    /// Encodes one more segment of a text that is served, and sends the pieces that waited
    /// for it; false when there is nothing left to encode.
    bool encodeMore()
    {
        Encoded *text = m_utf8 && !m_utf8->complete() ? m_utf8.get() : nullptr;
        for (auto t = m_transfers.begin(); !text && t != m_transfers.end(); ++t) {
            if (!t->text->complete())
                text = t->text.get(); // a transfer of a text that is no longer ours
        }
        if (!text)
            return false;
        text->encodeMore(m_piece);
        if (text == m_utf8.get() && text->complete()) {
            std::lock_guard lock(m_mutex);
            publish();
            m_changed.notify_all();
        }
        for (Transfer &t : m_transfers) {
            if (t.waiting && t.text.get() == text) {
                t.waiting = false;
                nextPiece(t);
            }
        }
        eraseFinished();
        return true;
    }

    bool emptyClipboard()
    {
        const std::optional<xcb_timestamp_t> time = serverTime();
        if (!time)
            return false;
        xcb_set_selection_owner(m_c, XCB_NONE, m_atoms[ClipboardAtom], *time);
        // A round trip, so that every other program sees the clipboard empty when the caller
        // goes on; another may have taken it since, which is no failure of ours.
        selectionOwner(m_atoms[ClipboardAtom]);
        lose();
        return true;
    }

    /// The text is no longer ours to offer; transfers under way finish with what they have.
    void lose()
    {
        m_trimPending = m_trimPending || m_utf8;
        m_utf8.reset();
        std::lock_guard lock(m_mutex);
        m_owned = false;
        publish();
        m_changed.notify_all();
    }

    /// Follows the program's selection: takes PRIMARY for a new selection where another
    /// program has it, gives it up when there is none, and serves the requests that waited
    /// for the text once the program has made it.
    void updateSelection()
    {
        uint64_t generation = 0;
        bool offered = false;
        std::optional<SelectionAnswer> answer;
        {
            std::lock_guard lock(m_mutex);
            generation = m_selectionGeneration;
            offered = m_selectionOffered;
            if (m_selectionAnswer && m_selectionAnswer->generation == generation)
                answer = std::exchange(m_selectionAnswer, std::nullopt);
        }
        if (generation != m_selectionSeen) {
            // Another selection: its text is another, and asked for when wanted. PRIMARY is
            // taken only where it is not ours already: a selection that grows key by key
            // costs the server nothing.
            m_selectionSeen = generation;
            m_selectionAsked = 0;
            m_trimPending = m_trimPending || m_selectionText;
            m_selectionText.reset();
            if (offered && !m_selectionOwned)
                takeSelection();
            else if (!offered && m_selectionOwned)
                giveUpSelection();
        }
        if (answer && answer->text && m_selectionOwned) {
            m_selectionText = std::make_shared<Encoded>();
            m_selectionText->source = std::move(*answer->text);
            if (!m_selectionText->complete())
                m_selectionText->encodeMore(m_piece);
        }
        if (answer && !m_selectionText)
            m_selectionAsked = 0; // the next request asks again
        if (answer || !m_selectionOwned) {
            // Served now; refused where the program could not make the text, or the selection
            // is no longer ours.
            std::deque<Waiting> waiting = std::exchange(m_waiting, {});
            for (const Waiting &w : waiting) {
                if (m_selectionText || !m_selectionOwned)
                    serve(w.request);
                else
                    notify(w.request, XCB_NONE);
            }
        }
        if (!m_waiting.empty() && m_selectionAsked != generation) {
            m_selectionAsked = generation;
            std::function<void(uint64_t)> ask;
            {
                std::lock_guard lock(m_mutex);
                ask = m_askForSelection;
            }
            if (ask)
                ask(generation);
        }
    }

    void takeSelection()
    {
        const std::optional<xcb_timestamp_t> time = serverTime();
        m_selectionOwned = false;
        if (time) {
            xcb_set_selection_owner(m_c, m_window, XCB_ATOM_PRIMARY, *time);
            m_selectionOwned = selectionOwner(XCB_ATOM_PRIMARY) == m_window;
            m_selectionTime = *time;
        }
        if (!m_selectionOwned)
            lostSelection();
    }

    void giveUpSelection()
    {
        // Only our own: another program may have taken it since.
        if (selectionOwner(XCB_ATOM_PRIMARY) == m_window)
            xcb_set_selection_owner(m_c, XCB_NONE, XCB_ATOM_PRIMARY, m_selectionTime);
        m_selectionOwned = false;
    }

    /// Another program took the selection, or the server refused it to us.
    void lostSelection()
    {
        m_selectionOwned = false;
        m_trimPending = m_trimPending || m_selectionText;
        m_selectionText.reset();
        std::lock_guard lock(m_mutex);
        // Unless the program has offered a newer selection, which takes it back.
        if (m_selectionGeneration == m_selectionSeen)
            m_selectionMine = false;
    }

    /// Refuses the requests that waited for the selection's text longer than the patience.
    void expireWaiting()
    {
        const Clock::time_point now = Clock::now();
        while (!m_waiting.empty() && m_waiting.front().deadline <= now) {
            const xcb_selection_request_event_t request = m_waiting.front().request;
            m_waiting.pop_front();
            notify(request, XCB_NONE);
        }
    }

    void askManager(uint64_t serial)
    {
        if (!m_owned || selectionOwner(m_atoms[ClipboardManagerAtom]) == XCB_NONE) {
            finish(serial, false);
            return;
        }
        m_saveSerial = serial;
        // The manager asks for our targets and takes them, then answers.
        xcb_convert_selection(m_c, m_window, m_atoms[ClipboardManagerAtom],
                              m_atoms[SaveTargetsAtom], XCB_NONE, m_time);
    }

    /// An event that finds no memory (a piece made Latin-1, a MULTIPLE list) goes unanswered,
    /// as from a busy program: its requestor gives up on its own.
    void handleSafely(const xcb_generic_event_t *event)
    {
        try {
            handle(event);
        } catch (const std::bad_alloc &) {
        }
    }

    void handle(const xcb_generic_event_t *event)
    {
        switch (event->response_type & 0x7f) {
        case 0: {
            const auto *error = reinterpret_cast<const xcb_generic_error_t *>(event);
            if (error->error_code == XCB_WINDOW)
                drop(error->resource_id); // a requestor's window that is gone
            break;
        }
        case XCB_SELECTION_REQUEST:
            serve(*reinterpret_cast<const xcb_selection_request_event_t *>(event));
            active();
            break;
        case XCB_SELECTION_CLEAR: {
            const auto *clear = reinterpret_cast<const xcb_selection_clear_event_t *>(event);
            // A clear from before we took the clipboard again is stale; its time can be the
            // same millisecond, so the server is asked.
            if (m_owned && clear->selection == m_atoms[ClipboardAtom] && clear->owner == m_window
                && selectionOwner(m_atoms[ClipboardAtom]) != m_window)
                lose();
            if (m_selectionOwned && clear->selection == XCB_ATOM_PRIMARY && clear->owner == m_window
                && selectionOwner(XCB_ATOM_PRIMARY) != m_window)
                lostSelection();
            break;
        }
        case XCB_SELECTION_NOTIFY: {
            const auto *notify = reinterpret_cast<const xcb_selection_notify_event_t *>(event);
            const xcb_atom_t manager = m_atoms[ClipboardManagerAtom];
            if (notify->requestor == m_window && notify->selection == manager)
                finish(m_saveSerial, notify->property != XCB_NONE);
            break;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto *p = reinterpret_cast<const xcb_property_notify_event_t *>(event);
            if (p->state == XCB_PROPERTY_DELETE)
                nextPiece(p->window, p->atom);
            eraseFinished();
            break;
        }
        case XCB_DESTROY_NOTIFY:
            drop(reinterpret_cast<const xcb_destroy_notify_event_t *>(event)->window);
            break;
        default:
            break;
        }
    }

    void serve(const xcb_selection_request_event_t &request)
    {
        // Requestors from before ICCCM name no property: the target is the property then.
        const xcb_atom_t property = request.property ? request.property : request.target;
        // A request that names our own window comes from a program that means harm: a
        // transfer there would end by clearing that window's events, which give the server's
        // time to every later copy.
        const bool primary = request.selection == XCB_ATOM_PRIMARY;
        const bool owned
            = primary ? m_selectionOwned : request.selection == m_atoms[ClipboardAtom] && m_owned;
        const xcb_timestamp_t since = primary ? m_selectionTime : m_time;
        const bool ours = owned && (request.time == XCB_CURRENT_TIME || request.time >= since)
            && request.requestor != m_window;
        const std::shared_ptr<Encoded> &text = primary ? m_selectionText : m_utf8;
        const Conversion how = conversion(request.target);
        if (ours && !text && how != Conversion::Targets && how != Conversion::Timestamp) {
            // The selection's text is made only now that a program wants it; the request
            // waits for it, within the patience.
            if (m_waiting.size() < kMaxWaiting) {
                m_waiting.push_back({request, Clock::now() + m_patience});
                return;
            }
        }
        bool served = false;
        if (ours && (text || how == Conversion::Targets || how == Conversion::Timestamp)) {
            if (how == Conversion::Multiple)
                served = request.property != XCB_NONE
                    && serveMultiple(request.requestor, property, text, since);
            else
                served = convert(request.requestor, request.target, property, text, since);
        }
        notify(request, served ? property : XCB_NONE);
    }

    void notify(const xcb_selection_request_event_t &request, xcb_atom_t property)
    {
        xcb_selection_notify_event_t notify {};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = property;
        xcb_send_event(m_c, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&notify));
        xcb_flush(m_c);
    }

    Conversion conversion(xcb_atom_t target) const
    {
        for (size_t i = 0; i < kOffered.size(); ++i) {
            if (m_offered[i] == target)
                return kOffered[i].conversion;
        }
        return Conversion::Refused;
    }

    /// One target into one property, from `text` held since `time`; false when refused.
    bool convert(xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property,
                 const std::shared_ptr<Encoded> &text, xcb_timestamp_t time)
    {
        switch (conversion(target)) {
        case Conversion::Targets:
            replace(requestor, property, XCB_ATOM_ATOM, 32, uint32_t(m_offered.size()),
                    m_offered.data());
            return true;
        case Conversion::Timestamp:
            replace(requestor, property, XCB_ATOM_INTEGER, 32, 1, &time);
            return true;
        case Conversion::Utf8:
            // TEXT is answered in UTF-8, and says so by its type.
            return text
                && send(requestor, property, target == m_offered[6] ? m_utf8Type : target, text);
        case Conversion::Latin1:
            // From the UTF-8 a piece at a time: no second copy of the text.
            return text && send(requestor, property, XCB_ATOM_STRING, text, true);
        case Conversion::Multiple: // not inside another MULTIPLE
        case Conversion::Refused:
            break;
        }
        return false;
    }

    bool serveMultiple(xcb_window_t requestor, xcb_atom_t property,
                       const std::shared_ptr<Encoded> &text, xcb_timestamp_t time)
    {
        Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            m_c,
            xcb_get_property(m_c, 0, requestor, property, XCB_GET_PROPERTY_TYPE_ANY, 0,
                             kMultipleWordsToRead),
            nullptr));
        if (!reply)
            return false;
        std::optional<QList<TargetPair>> pairs = multiplePairs(
            reply->format, static_cast<const uint32_t *>(xcb_get_property_value(reply.get())),
            reply->format == 32 ? xcb_get_property_value_length(reply.get()) / 4 : 0,
            reply->bytes_after);
        if (!pairs)
            return false;
        bool refusedAny = false;
        for (TargetPair &pair : *pairs) {
            if (!convert(requestor, pair.target, pair.property, text, time)) {
                pair.target = XCB_NONE; // how a refused pair is marked
                refusedAny = true;
            }
        }
        if (refusedAny)
            replace(requestor, property, reply->type, 32, uint32_t(pairs->size() * 2),
                    pairs->constData());
        return true;
    }

    /// Writes a property on another program's window. Should the window be gone, the error
    /// is dropped: a transfer to it is ended by its DestroyNotify.
    void replace(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, uint8_t format,
                 uint32_t length, const void *data)
    {
        const xcb_void_cookie_t cookie = xcb_change_property_checked(
            m_c, XCB_PROP_MODE_REPLACE, window, property, type, format, length, data);
        xcb_discard_reply(m_c, cookie.sequence);
    }

    bool send(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t type,
              const std::shared_ptr<Encoded> &text, bool latin1 = false)
    {
        if (text->complete() && text->size <= m_piece) {
            QByteArray whole
                = text->segments.size() == 1 ? text->segments.first() : text->segments.join();
            if (latin1)
                whole = latin1FromUtf8(whole);
            replace(requestor, property, type, 8, uint32_t(whole.size()), whole.constData());
            return true;
        }
        // A new request for the same property replaces the transfer under way there.
        m_transfers.remove_if(
            [&](const Transfer &t) { return t.requestor == requestor && t.property == property; });
        const uint32_t client = clientOf(requestor, m_resourceIdMask);
        const int ofClient
            = int(std::count_if(m_transfers.begin(), m_transfers.end(),
                                [&](const Transfer &t) { return t.client == client; }));
        if (!mayStartTransfer(ofClient, int(m_transfers.size())))
            return false;
        if (!watched(requestor)) {
            // Its deletions ask for the next piece; its destruction ends the transfer.
            const uint32_t events
                = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(m_c, requestor, XCB_CW_EVENT_MASK, &events);
        }
        // The size is a lower bound, as the convention has it.
        const qsizetype bound = latin1 ? text->latin1LowerBound() : text->lowerBound();
        const uint32_t size = uint32_t(std::min<qsizetype>(bound, UINT32_MAX));
        replace(requestor, property, m_atoms[IncrAtom], 32, 1, &size);
        const Clock::time_point deadline = Clock::now() + m_patience;
        m_transfers.push_back({requestor, property, type, client, text, deadline});
        m_transfers.back().latin1 = latin1;
        return true;
    }

    bool watched(xcb_window_t window) const
    {
        return std::any_of(m_transfers.begin(), m_transfers.end(),
                           [&](const Transfer &t) { return t.requestor == window; });
    }

    void unwatch(xcb_window_t window)
    {
        if (watched(window))
            return;
        const uint32_t none = 0;
        const xcb_void_cookie_t cookie
            = xcb_change_window_attributes_checked(m_c, window, XCB_CW_EVENT_MASK, &none);
        xcb_discard_reply(m_c, cookie.sequence);
    }

    void nextPiece(xcb_window_t window, xcb_atom_t property)
    {
        for (Transfer &t : m_transfers) {
            if (t.requestor == window && t.property == property && t.segment >= 0) {
                nextPiece(t);
                return;
            }
        }
    }

    /// The requestor took the last piece: the next goes out, or an empty one that ends the
    /// transfer once all is sent, or none yet while the rest is still being encoded.
    void nextPiece(Transfer &t)
    {
        if (t.segment < 0)
            return;
        const QList<QByteArray> &segments = t.text->segments;
        while (t.segment < segments.size() && t.offset == segments[t.segment].size()) {
            ++t.segment;
            t.offset = 0;
        }
        if (t.segment == segments.size() && !t.text->complete()) {
            t.waiting = true;
            return;
        }
        const char *data = nullptr;
        qsizetype length = 0;
        QByteArray latin1;
        if (t.segment < segments.size()) {
            const QByteArray &segment = segments[t.segment];
            data = segment.constData() + t.offset;
            length = std::min(m_piece, segment.size() - t.offset);
            if (t.latin1) {
                length = wholeCharacters(QByteArrayView(segment).sliced(t.offset), length);
                latin1 = latin1FromUtf8(QByteArrayView(data, length));
            }
        }
        if (t.latin1)
            replace(t.requestor, t.property, t.type, 8, uint32_t(latin1.size()),
                    latin1.constData());
        else
            replace(t.requestor, t.property, t.type, 8, uint32_t(length), data);
        xcb_flush(m_c);
        t.offset += length;
        t.deadline = Clock::now() + m_patience;
        if (length == 0)
            t.segment = -1; // done
        active();
    }

    void eraseFinished()
    {
        std::list<xcb_window_t> windows;
        m_transfers.remove_if([&](const Transfer &t) {
            if (t.segment >= 0)
                return false;
            windows.push_back(t.requestor);
            return true;
        });
        for (xcb_window_t window : windows)
            unwatch(window);
    }

    /// Once no transfer holds a text that is no longer served, gives its memory back to the
    /// system. The texts come in pieces of 1 MiB, which malloc keeps for later use once it has
    /// freed one that size: without this, a 100 MB text would stay resident after another
    /// program took the clipboard.
    void giveBackMemory()
    {
        if (!m_trimPending)
            return;
        for (const Transfer &t : m_transfers) {
            if (t.text != m_utf8 && t.text != m_selectionText)
                return;
        }
        m_trimPending = false;
        ::malloc_trim(0);
    }

    /// Ends the transfers to a window that is gone.
    void drop(xcb_window_t window)
    {
        m_transfers.remove_if([&](const Transfer &t) { return t.requestor == window; });
    }

    /// Ends the transfers whose requestor took no piece in time.
    void expire()
    {
        const Clock::time_point now = Clock::now();
        std::list<xcb_window_t> windows;
        m_transfers.remove_if([&](const Transfer &t) {
            if (t.deadline > now)
                return false;
            windows.push_back(t.requestor);
            return true;
        });
        for (xcb_window_t window : windows)
            unwatch(window);
    }

    const std::chrono::milliseconds m_patience;
    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_window = XCB_NONE;
    uint32_t m_resourceIdMask = 0;
    std::array<xcb_atom_t, AtomCount> m_atoms {};
    std::array<xcb_atom_t, kOffered.size()> m_offered {};
    xcb_atom_t m_utf8Type = XCB_NONE;
    qsizetype m_piece = 0;
    int m_wake = -1;
    std::thread m_thread;

    // The worker's own.
    std::shared_ptr<Encoded> m_utf8;
    bool m_trimPending = false;
    xcb_timestamp_t m_time = 0;
    uint64_t m_saveSerial = 0;
    std::list<Transfer> m_transfers;
    std::deque<Reply<xcb_generic_event_t>> m_backlog;
    // The selection: the generation seen and asked for, its text once made.
    uint64_t m_selectionSeen = 0;
    uint64_t m_selectionAsked = 0;
    bool m_selectionOwned = false;
    xcb_timestamp_t m_selectionTime = 0;
    std::shared_ptr<Encoded> m_selectionText;
    std::deque<Waiting> m_waiting;

    // Shared with the caller's thread, under m_mutex.
    std::mutex m_callMutex;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    Command m_command = Command::None;
    std::optional<QString> m_commandSource;
    QByteArray m_commandUtf8;
    bool m_done = false;
    bool m_ok = false;
    uint64_t m_serial = 0;
    Clock::time_point m_started;
    Clock::time_point m_activity;
    QString m_ownSource;
    QList<QByteArray> m_ownSegments;
    bool m_owned = false;
    bool m_gone = false;
    std::size_t m_underWay = 0; ///< transfers in pieces not yet ended
    /// Each new selection of the program, or its end, counts one more.
    uint64_t m_selectionGeneration = 0;
    bool m_selectionOffered = false;
    bool m_selectionMine = false; ///< offered, and not taken by another program since
    struct SelectionAnswer
    {
        uint64_t generation;
        std::optional<QString> text; ///< nothing when the program could not make it
    };
    std::optional<SelectionAnswer> m_selectionAnswer;
    std::function<void(uint64_t)> m_askForSelection;
};

X11ClipboardOwner::X11ClipboardOwner(std::chrono::milliseconds patience)
    : m_worker(std::make_unique<Worker>(patience))
{
}

X11ClipboardOwner::~X11ClipboardOwner() = default;

void X11ClipboardOwner::own(const QString &text)
{
    // The worker encodes the text while it serves it, after this returns, where a lack of
    // memory could only empty the clipboard without a word. So the room for its UTF-8 at
    // worst, three bytes a code unit, is asked for here first: never written to, it costs no
    // memory, and without it the copy fails now (std::bad_alloc), the clipboard as it was.
    {
        const QByteArray room(3 * text.size(), Qt::Uninitialized);
    }
    m_worker->own(text, {});
}

void X11ClipboardOwner::own(QByteArray utf8)
{
    m_worker->own(std::nullopt, std::move(utf8));
}

void X11ClipboardOwner::clear()
{
    m_worker->clear();
}

bool X11ClipboardOwner::owns()
{
    return m_worker->owns();
}

std::optional<QString> X11ClipboardOwner::text()
{
    return m_worker->text();
}

std::optional<QList<QByteArray>> X11ClipboardOwner::utf8(std::chrono::milliseconds timeout)
{
    return m_worker->utf8(timeout);
}

std::optional<bool> X11ClipboardOwner::hasText()
{
    return m_worker->hasText();
}

void X11ClipboardOwner::offerSelection()
{
    m_worker->offerSelection(true);
}

void X11ClipboardOwner::withdrawSelection()
{
    m_worker->offerSelection(false);
}

void X11ClipboardOwner::answerSelection(uint64_t generation, std::optional<QString> text)
{
    m_worker->answerSelection(generation, std::move(text));
}

bool X11ClipboardOwner::ownsSelection()
{
    return m_worker->ownsSelection();
}

void X11ClipboardOwner::whenSelectionAsked(std::function<void(uint64_t)> ask)
{
    m_worker->whenSelectionAsked(std::move(ask));
}

bool X11ClipboardOwner::saveToManager()
{
    return m_worker->saveToManager();
}

void X11ClipboardOwner::waitUntilLost()
{
    m_worker->waitUntilLost(std::nullopt);
}

bool X11ClipboardOwner::waitUntilLost(std::chrono::milliseconds timeout)
{
    return m_worker->waitUntilLost(timeout);
}

bool X11ClipboardOwner::waitForTransfers(std::chrono::milliseconds timeout)
{
    return m_worker->waitForTransfers(timeout);
}

namespace {

/// Writes or reads all of `size` bytes, as `step` (write or read) moves them.
template<typename Data, typename Step> bool moveAll(int fd, Data *data, qsizetype size, Step step)
{
    while (size > 0) {
        const ssize_t n = step(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

bool writeAll(int fd, const char *data, qsizetype size)
{
    return moveAll(fd, data, size, ::write);
}

bool readAll(int fd, char *data, qsizetype size)
{
    return moveAll(fd, data, size, ::read);
}

/// The text's length goes first, so that the holder never serves a text cut short.
using Length = uint64_t;

} // namespace

bool startClipboardHolder(const QList<QByteArray> &utf8)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    // A session of its own, so that it outlives the program and its terminal; a fresh
    // program, not a fork of this one with its threads.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    sigset_t mask;
    sigemptyset(&mask);
    posix_spawnattr_setsigmask(&attributes, &mask);
    sigfillset(&mask);
    posix_spawnattr_setsigdefault(&attributes, &mask);
    char name[] = "stashbay";
    char option[sizeof kHoldClipboardOption];
    std::memcpy(option, kHoldClipboardOption, sizeof option);
    char *argv[] = {name, option, nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, "/proc/self/exe", &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    if (spawned != 0) {
        ::close(fds[1]);
        return false;
    }
    // A holder that died leaves a broken pipe; the program is ending, so no handler is lost.
    ::signal(SIGPIPE, SIG_IGN);
    Length length = 0;
    for (const QByteArray &segment : utf8)
        length += Length(segment.size());
    bool sent = writeAll(fds[1], reinterpret_cast<const char *>(&length), sizeof length);
    for (auto segment = utf8.cbegin(); sent && segment != utf8.cend(); ++segment)
        sent = writeAll(fds[1], segment->constData(), segment->size());
    ::close(fds[1]);
    return sent;
}

int holdClipboardText()
{
    // The text lives in this process's memory only: no core file may carry it to disk.
    ::prctl(PR_SET_DUMPABLE, 0);
    const rlimit noCore {0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);

    Length length = 0;
    if (!readAll(STDIN_FILENO, reinterpret_cast<char *>(&length), sizeof length)
        || length > Length(std::numeric_limits<qsizetype>::max() / 2))
        return 1;
    try {
        QByteArray text(qsizetype(length), Qt::Uninitialized);
        if (!readAll(STDIN_FILENO, text.data(), text.size()))
            return 1;
        ::close(STDIN_FILENO);
        X11ClipboardOwner owner;
        owner.own(std::move(text));
        owner.waitUntilLost();
        // A program still reading the text when another took the clipboard gets all of it.
        owner.waitForTransfers(kTransfersAtEnd);
    } catch (const std::exception &) { // no X server, or not enough memory
        return 1;
    }
    return 0;
}
