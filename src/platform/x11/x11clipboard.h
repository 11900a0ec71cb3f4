#pragma once

#include "platform/qtclipboard.h"

#include <chrono>
#include <cstdint>
#include <functional>

class Transfer;

/// The clipboard on X11. Qt's own reading waits three times five seconds for an owner
/// that does not answer and then reports an empty clipboard, which would empty a slot, and
/// it holds whatever the owner sends. This backend reads on a connection and thread of its
/// own (see X11Reader), bounded in time and memory, while the windows keep answering; a
/// long transfer shows its progress and can be cancelled. No owner and an owner without
/// text give "", an owner that stays silent for `patience` at any step of the transfer is a
/// ClipboardError.
class X11Clipboard final : public QtClipboard
{
public:
    explicit X11Clipboard(std::chrono::milliseconds patience = std::chrono::seconds(1));

    QString text() override;
    /// Asks the owner for its list of targets only.
    bool hasText() override;
    /// Also fails when the program did not become the clipboard's owner.
    void setText(const QString &text) override;

private:
    /// Runs `read` against the clipboard's owner on a worker, while the windows stay alive.
    void readFromOwner(const std::function<void(Transfer &)> &read);
    /// The clipboard's owner window, asked on Qt's own connection.
    uint32_t qtSideOwner();

    std::chrono::milliseconds m_patience;
    uint32_t m_clipboardAtom = 0;
    bool m_reading = false;
};
