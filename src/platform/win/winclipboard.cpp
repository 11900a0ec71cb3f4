// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "winclipboard.h"

#include "platform/transferwait.h"
#include "win32.h"

#include <QScopeGuard>

#include <atomic>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

static_assert(Win32::kMaxTextUnits == size_t(kClipboardCeiling), "one ceiling everywhere");

namespace {

void throwIfFailed(const Win32::ClipboardResult &result)
{
    using Result = Win32::ClipboardResult;
    if (result)
        return;
    const ClipboardError::Kind kind = result.problem == Result::TooLarge ? ClipboardError::TooLarge
        : result.problem == Result::OutOfMemory  ? ClipboardError::OutOfMemory
        : result.problem == Result::NotAnswering ? ClipboardError::NotAnswering
                                                 : ClipboardError::Failed;
    throw ClipboardError(
        std::string(result.call) + " failed with error " + std::to_string(result.error), kind);
}

/// One read, as its thread and the window's thread share it. The thread may outlive the
/// read it was started for, and the clipboard object too.
struct Read
{
    std::mutex mutex;
    bool done = false;
    bool givenUp = false;
    bool cancelled = false;
    Win32::ClipboardResult result;
    QString text;
};

/// Reads the clipboard into `read` on the calling thread; tells `finished` when done. A read
/// given up on meanwhile is counted out of `givenUp` and its text dropped.
void readClipboard(const std::shared_ptr<Read> &read,
                   const std::shared_ptr<std::atomic<int>> &givenUp,
                   const std::function<void()> &finished)
{
    QString text;
    const Win32::ClipboardResult result = Win32::clipboardText([&text](size_t units) {
        try {
            text = QString(qsizetype(units), Qt::Uninitialized);
            return reinterpret_cast<char16_t *>(text.data());
        } catch (const std::bad_alloc &) {
            return static_cast<char16_t *>(nullptr);
        }
    });
    {
        std::lock_guard lock(read->mutex);
        read->done = true;
        if (read->givenUp) {
            --*givenUp;
            return; // the text goes with this frame
        }
        read->result = result;
        read->text = std::move(text);
    }
    finished();
}

} // namespace

WinClipboard::WinClipboard(std::chrono::milliseconds patience)
    : m_patience(patience)
    , m_givenUp(std::make_shared<std::atomic<int>>(0))
{
    // The clipboard is opened for a window of the window's thread, from the reading thread
    // too.
    Win32::prepareClipboard();
}

QString WinClipboard::text()
{
    // The windows keep handling events during a read, and none of them may start another.
    if (m_reading)
        throw ClipboardError("the clipboard is being read");
    if (*m_givenUp >= kMaxGivenUp)
        throw ClipboardError("the clipboard is still held", ClipboardError::StillHeld);
    m_reading = true;
    const auto reading = qScopeGuard([this] { m_reading = false; });
    try {
        auto read = std::make_shared<Read>();
        TransferWait waiting;
        std::thread(readClipboard, read, m_givenUp, waiting.finisher()).detach();
        // Asked only once the progress dialog shows, without sending the owner anything.
        std::optional<QString> owner;
        const TransferView view {
            .received = {},
            .ownerName =
                [&owner] {
                    if (!owner)
                        owner = QString::fromStdU16String(Win32::clipboardOwnerName());
                    return *owner;
                },
            .cancel =
                [&read] {
                    std::lock_guard lock(read->mutex);
                    read->cancelled = true;
                },
        };
        const TransferWait::Ended ended
            = waiting.wait(view, std::chrono::milliseconds(300), m_patience);
        std::lock_guard lock(read->mutex);
        if (read->cancelled)
            throw ClipboardError("cancelled", ClipboardError::Cancelled);
        if (!read->done) {
            // GetClipboardData cannot be interrupted: its thread is left to end by itself.
            read->givenUp = true;
            ++*m_givenUp;
            if (ended == TransferWait::Ended::OutOfPatience)
                throw ClipboardError("the clipboard's owner did not render its text in time",
                                     ClipboardError::NotAnswering);
            throw ClipboardError("cancelled", ClipboardError::Cancelled);
        }
        throwIfFailed(read->result);
        // Never null: callers compare against "".
        return read->text.isNull() ? QString(u""_qs) : std::move(read->text);
    } catch (const std::bad_alloc &) {
        throw ClipboardError("out of memory", ClipboardError::OutOfMemory);
    } catch (const std::system_error &) {
        throw ClipboardError("cannot start a thread");
    }
}

bool WinClipboard::hasText()
{
    return Win32::clipboardHasText();
}

void WinClipboard::clear()
{
    throwIfFailed(Win32::clearClipboard());
}

void WinClipboard::setText(const QString &text)
{
    throwIfFailed(Win32::setClipboardText(
        std::u16string_view(reinterpret_cast<const char16_t *>(text.constData()), text.size())));
}

void WinClipboard::clearAndSetText(const QString &text)
{
    // setClipboardText empties the clipboard in the same opening.
    setText(text);
}

void WinClipboard::clearAndSetCompact(const CompactText &text)
{
    if (!text.isLatin1()) {
        clearAndSetText(text.toString()); // the very string the slot keeps
        return;
    }
    const QLatin1StringView bytes = text.latin1();
    throwIfFailed(Win32::setClipboardText(size_t(bytes.size()), [bytes](char16_t *into) {
        for (const char c : bytes)
            *into++ = char16_t(uchar(c));
    }));
}
