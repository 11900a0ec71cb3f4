// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include "platform/qtclipboard.h"
#include "x11reader.h"

#include <QObject>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

class ReadProgress;
class TransferWorker;
class X11ClipboardOwner;

/// The clipboard on X11. Qt's own reading waits three times five seconds for an owner
/// that does not answer and then reports an empty clipboard, which would empty a slot, and
/// it holds whatever the owner sends. This backend reads on a connection and thread of its
/// own (see X11Reader), bounded in time and memory, while the windows keep answering; a
/// long transfer shows its progress and can be cancelled. No owner and an owner without
/// text give "", an owner that stays silent for `patience` at any step of the transfer is a
/// ClipboardError. The program's own text is served by X11ClipboardOwner, not by Qt.
class X11Clipboard final : public QtClipboard
{
public:
    explicit X11Clipboard(std::chrono::milliseconds patience = std::chrono::seconds(1));
    ~X11Clipboard() override;

    QString text() override;
    CompactText compactText() override;
    /// Asks the owner for its list of targets only.
    bool hasText() override;
    void clear() override;
    /// Also fails when the program did not become the clipboard's owner.
    void setText(const QString &text) override;
    /// One change of owner, to the program with `text`: the clipboard is never without one,
    /// where a bridge to another clipboard (XWayland's) would take it back meanwhile.
    void clearAndSetText(const QString &text) override;
    /// The same, the text encoded from the strings it shares by the owner's worker.
    void clearAndSetShared(const SharedText &text) override;
    /// Text at a byte a character is served as its UTF-8, made here at once (an ASCII text's
    /// is its very bytes): no UTF-16 of it is made.
    void clearAndSetCompact(const CompactText &text) override;
    void keepAfterExit() override;

    /// Served by X11ClipboardOwner beside the clipboard, its text made when asked for.
    void offerSelection(QObject *owner, std::function<SharedText()> selected) override;
    void withdrawSelection(const QObject *owner) override;
    QString selectionText() override;
    /// Read from the drag's source by the same reader as the clipboard, raw: Qt's own
    /// decoding cuts a final NUL.
    std::optional<QString> droppedText() override;

private:
    /// Runs `read` against the clipboard's owner on a worker, while the windows stay alive.
    void readFromOwner(const std::function<void(X11Reader::Link &, ReadProgress &)> &read);
    X11ClipboardOwner &owner();
    /// The clipboard's text, as a QString or as a slot keeps it.
    template<typename Text> Text clipboardText();
    /// Makes the selection's text for the owner that asked for it.
    void answerSelection(uint64_t generation);

    std::chrono::milliseconds m_patience;
    /// The reads' connection and thread, kept for the run; the thread goes first.
    X11Reader::Link m_link;
    std::unique_ptr<TransferWorker> m_worker;
    /// Where the owner's questions are answered: on the window's thread.
    std::unique_ptr<QObject> m_answers;
    const QObject *m_selectionOwner = nullptr;
    std::function<SharedText()> m_selected;
    QMetaObject::Connection m_selectionOwnerGone;
    std::unique_ptr<X11ClipboardOwner> m_owner;
    bool m_reading = false;
};
