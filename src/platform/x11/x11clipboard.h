#pragma once

#include "platform/qtclipboard.h"

#include <chrono>
#include <cstdint>

/// The clipboard on X11. Qt's own reading waits three times five seconds for an owner
/// that does not answer and then reports an empty clipboard, which would empty a slot.
/// This backend asks the owner itself, on a private connection, and tells the cases apart:
/// no owner and an owner without text give "", an owner that stays silent for `patience`
/// at any step of the transfer is a ClipboardError. Pictures are never requested.
class X11Clipboard final : public QtClipboard
{
public:
    explicit X11Clipboard(std::chrono::milliseconds patience = std::chrono::seconds(1));

    QString text() override;
    /// Also fails when the program did not become the clipboard's owner.
    void setText(const QString &text) override;

private:
    /// The clipboard's owner window, asked on Qt's own connection.
    uint32_t qtSideOwner();

    std::chrono::milliseconds m_patience;
    uint32_t m_clipboardAtom = 0;
};
