// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "x11clipboardowner.h"

#include "commandchannel.h"
#include "piecetransfers.h"
#include "platform/clipboard.h"
#include "selectionrules.h"
#include "targetanswers.h"
#include "utf8segments.h"
#include "x11atoms.h"
#include "x11display.h"
#include "xcbreply.h"

#include <xcb/xcb.h>

#include <malloc.h>
#include <poll.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using namespace SelectionRules;
using namespace X11;

using Command = CommandChannel::Command;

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
        m_c = xcb_connect(X11::displayName(), &screenNumber);
        if (xcb_connection_has_error(m_c)) {
            xcb_disconnect(m_c);
            throw ClipboardError("cannot connect to the X server");
        }
        const xcb_setup_t *setup = xcb_get_setup(m_c);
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

        const bool named = internAtoms(m_c, m_atoms);
        m_piece = pieceSize(qsizetype(xcb_get_maximum_request_length(m_c)) * 4);
        m_transfers.emplace(m_c, m_atoms[IncrAtom], setup->resource_id_mask, m_piece, m_patience,
                            [this] { m_channel.active(); });
        if (!named || !m_answers.emplace(m_c, m_atoms, *m_transfers, m_piece).named()) {
            xcb_disconnect(m_c);
            throw ClipboardError("cannot name the clipboard");
        }
        xcb_flush(m_c);
        m_thread = std::thread([this] { run(); });
    }

    ~Worker()
    {
        m_channel.send(Command::Stop);
        m_thread.join();
        xcb_disconnect(m_c); // the server then gives up our ownership
    }

    void own(std::optional<SharedText> text, QByteArray utf8)
    {
        if (!m_channel.send(Command::Own, std::move(text), std::move(utf8)))
            throw ClipboardError("the program could not take the clipboard");
    }

    void clear()
    {
        if (!m_channel.send(Command::Clear))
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
        m_channel.wake(); // the reply may have brought events that the worker's poll did not see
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
        m_channel.wake();
    }

    void answerSelection(uint64_t generation, std::optional<SharedText> text)
    {
        {
            std::lock_guard lock(m_mutex);
            if (generation != m_selectionGeneration)
                return;
            m_selectionAnswer = SelectionAnswer {generation, std::move(text)};
        }
        m_channel.wake();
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
        std::optional<SharedText> source;
        QList<QByteArray> segments;
        {
            std::lock_guard lock(m_mutex);
            source = m_ownSource;
            segments = m_ownSegments;
        }
        if (source)
            return source->toString();
        qsizetype size = 0;
        for (const QByteArray &segment : segments)
            size += segment.size();
        QString text;
        text.reserve(size);
        for (const QByteArray &segment : segments)
            text.append(QString::fromUtf8(segment));
        return text.isNull() ? u""_qs : text;
    }

    std::optional<QString> wholeText()
    {
        if (!owns())
            return std::nullopt;
        std::lock_guard lock(m_mutex);
        if (m_ownSource && m_ownSource->isWhole())
            return m_ownSource->toString();
        return std::nullopt;
    }

    std::optional<QList<QByteArray>> utf8(std::chrono::milliseconds timeout)
    {
        if (!owns())
            return std::nullopt;
        std::unique_lock lock(m_mutex);
        // The worker publishes the segments once the last of them is made.
        if (!m_changed.wait_for(lock, timeout,
                                [this] { return !m_owned || m_gone || !m_ownSource; })
            || !m_owned || m_gone)
            return std::nullopt;
        return m_ownSegments;
    }

    std::optional<bool> hasText()
    {
        if (!owns())
            return std::nullopt;
        std::lock_guard lock(m_mutex);
        return (m_ownSource && !m_ownSource->isEmpty())
            || std::any_of(m_ownSegments.cbegin(), m_ownSegments.cend(),
                           [](const QByteArray &segment) { return !segment.isEmpty(); });
    }

    bool saveToManager() { return m_channel.send(Command::Save); }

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
                lock.unlock();
                m_channel.closeUntilStopped();
                return;
            }
            CommandChannel::Taken command = m_channel.take();
            const uint64_t serial = command.serial;
            if (command.what == Command::Stop) {
                m_channel.finish(serial, true);
                return;
            }
            bool encoding = false;
            try {
                switch (command.what) {
                case Command::Own:
                    m_channel.finish(
                        serial, takeClipboard(std::move(command.source), std::move(command.utf8)));
                    break;
                case Command::Clear:
                    m_channel.finish(serial, emptyClipboard());
                    break;
                case Command::Save:
                    askManager(serial);
                    break;
                case Command::Stop:
                case Command::None:
                    break;
                }
                // The text before is freed once the caller goes on: a large one takes a while.
                m_previous.reset();
                updateSelection();
                encoding = encodeMore();
            } catch (const std::bad_alloc &) {
                // No memory to encode the text: better an empty clipboard than a part.
                m_transfers->clear();
                emptyClipboard();
                m_channel.finish(serial, false);
            }
            m_transfers->expire();
            expireWaiting();
            xcb_flush(m_c);
            giveBackMemory();
            {
                std::lock_guard lock(m_mutex);
                if (m_underWay != m_transfers->size()) {
                    m_underWay = m_transfers->size();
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
                {{xcb_get_file_descriptor(m_c), POLLIN, 0}, {m_channel.descriptor(), POLLIN, 0}}};
            ::poll(fds.data(), fds.size(), encoding ? 0 : timeout());
            m_channel.drain();
        }
    }

    /// Milliseconds until the nearest deadline of a transfer or of a request that waits for
    /// the selection's text; -1 when there is none.
    int timeout() const
    {
        if (m_transfers->empty() && m_waiting.empty())
            return -1;
        Clock::time_point nearest = m_transfers->nearestDeadline();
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
        const Clock::time_point deadline = Clock::now() + CommandChannel::kWait;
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

    bool takeClipboard(std::optional<SharedText> source, QByteArray utf8)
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
        m_previous = std::exchange(m_utf8, std::make_shared<Utf8Segments>());
        // Encoded from the next turn on, after the caller has gone on.
        if (source) {
            m_utf8->source = std::move(*source);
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
        m_ownSource = m_utf8 && !m_utf8->complete() ? std::optional(m_utf8->source) : std::nullopt;
        m_ownSegments = m_utf8 && m_utf8->complete() ? m_utf8->segments : QList<QByteArray>();
    }

    /// Encodes one more segment of a text that is served, and sends the pieces that waited
    /// for it; false when there is nothing left to encode.
    bool encodeMore()
    {
        Utf8Segments *text = m_utf8 && !m_utf8->complete() ? m_utf8.get() : nullptr;
        if (!text)
            text = m_transfers->unfinishedText(); // a text that is no longer ours
        if (!text)
            return false;
        text->encodeMore(m_piece);
        if (text == m_utf8.get() && text->complete()) {
            std::lock_guard lock(m_mutex);
            publish();
            m_changed.notify_all();
        }
        m_transfers->textGrew(text);
        m_transfers->eraseFinished();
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
        m_previous = std::exchange(m_utf8, nullptr);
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
            m_selectionText = std::make_shared<Utf8Segments>();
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
                    m_answers->notify(w.request, XCB_NONE);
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
            m_answers->notify(request, XCB_NONE);
        }
    }

    void askManager(uint64_t serial)
    {
        if (!m_owned || selectionOwner(m_atoms[ClipboardManagerAtom]) == XCB_NONE) {
            m_channel.finish(serial, false);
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
                m_transfers->drop(error->resource_id); // a requestor's window that is gone
            break;
        }
        case XCB_SELECTION_REQUEST:
            serve(*reinterpret_cast<const xcb_selection_request_event_t *>(event));
            m_channel.active();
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
                m_channel.finish(m_saveSerial, notify->property != XCB_NONE);
            break;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto *p = reinterpret_cast<const xcb_property_notify_event_t *>(event);
            if (p->state == XCB_PROPERTY_DELETE)
                m_transfers->pieceTaken(p->window, p->atom);
            m_transfers->eraseFinished();
            break;
        }
        case XCB_DESTROY_NOTIFY:
            m_transfers->drop(reinterpret_cast<const xcb_destroy_notify_event_t *>(event)->window);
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
        const std::shared_ptr<Utf8Segments> &text = primary ? m_selectionText : m_utf8;
        const Conversion how = m_answers->conversion(request.target);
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
                    && m_answers->serveMultiple(request.requestor, property, text, since);
            else
                served
                    = m_answers->convert(request.requestor, request.target, property, text, since);
        }
        m_answers->notify(request, served ? property : XCB_NONE);
    }

    /// Once no transfer holds a text that is no longer served, gives its memory back to the
    /// system. The texts come in pieces of 1 MiB, which malloc keeps for later use once it has
    /// freed one that size: without this, a 100 MB text would stay resident after another
    /// program took the clipboard.
    void giveBackMemory()
    {
        if (!m_trimPending)
            return;
        if (!m_transfers->holdOnly(m_utf8, m_selectionText))
            return;
        m_trimPending = false;
        ::malloc_trim(0);
    }

    const std::chrono::milliseconds m_patience;
    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_window = XCB_NONE;
    Atoms m_atoms {};
    qsizetype m_piece = 0;
    CommandChannel m_channel;
    std::thread m_thread;

    // The worker's own.
    std::shared_ptr<Utf8Segments> m_utf8;
    /// The text that m_utf8 held before, until the command that replaced it has finished.
    std::shared_ptr<Utf8Segments> m_previous;
    bool m_trimPending = false;
    xcb_timestamp_t m_time = 0;
    uint64_t m_saveSerial = 0;
    std::optional<PieceTransfers> m_transfers;
    std::optional<TargetAnswers> m_answers;
    std::deque<Reply<xcb_generic_event_t>> m_backlog;
    // The selection: the generation seen and asked for, its text once made.
    uint64_t m_selectionSeen = 0;
    uint64_t m_selectionAsked = 0;
    bool m_selectionOwned = false;
    xcb_timestamp_t m_selectionTime = 0;
    std::shared_ptr<Utf8Segments> m_selectionText;
    std::deque<Waiting> m_waiting;

    // Shared with the caller's thread, under m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<SharedText> m_ownSource;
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
        std::optional<SharedText> text; ///< nothing when the program could not make it
    };
    std::optional<SelectionAnswer> m_selectionAnswer;
    std::function<void(uint64_t)> m_askForSelection;
};

X11ClipboardOwner::X11ClipboardOwner(std::chrono::milliseconds patience)
    : m_worker(std::make_unique<Worker>(patience))
{
}

X11ClipboardOwner::~X11ClipboardOwner() = default;

void X11ClipboardOwner::own(const SharedText &text)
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

std::optional<QString> X11ClipboardOwner::wholeText()
{
    return m_worker->wholeText();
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

void X11ClipboardOwner::answerSelection(uint64_t generation, std::optional<SharedText> text)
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
