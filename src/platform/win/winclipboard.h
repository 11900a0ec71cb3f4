// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include "platform/clipboard.h"

#include <chrono>
#include <memory>

/// The Windows clipboard through user32, where opening it really can fail: another
/// program may hold it open. Each failure is a ClipboardError; nothing is retried.
///
/// A program that renders its text only when asked (delayed rendering) keeps GetClipboardData
/// waiting for as long as it takes, for ever when it hangs, and nothing can interrupt that
/// call. So the text is read on a thread of its own while the windows keep answering; a read
/// that takes long shows its progress dialog with Cancel, and one that takes `patience` ends
/// as a program that stopped answering. A read cancelled or out of patience is given up on:
/// its thread ends by itself whenever the other program answers or ends, and what it read
/// then is thrown away. At most kMaxGivenUp of them wait at once; beyond, reading fails at
/// once, since the clipboard is still held.
class WinClipboard final : public Clipboard
{
public:
    static constexpr int kMaxGivenUp = 3;

    explicit WinClipboard(std::chrono::milliseconds patience = std::chrono::seconds(5));

    QString text() override;
    bool hasText() override;
    void clear() override;
    void setText(const QString &text) override;
    /// Empties and sets the clipboard in one opening of it, so that no other program ever
    /// finds it empty between the two.
    void clearAndSetText(const QString &text) override;
    /// A slot's text kept at one byte a character is widened straight into the clipboard's
    /// block.
    void clearAndSetCompact(const CompactText &text) override;

private:
    std::chrono::milliseconds m_patience;
    /// Reads given up on whose threads have not ended yet; shared with those threads.
    std::shared_ptr<std::atomic<int>> m_givenUp;
    bool m_reading = false;
};
