// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include "platform/clipboard.h"

/// The Windows clipboard through user32, where opening it really can fail: another
/// program may hold it open. Each failure is a ClipboardError; nothing is retried.
class WinClipboard final : public Clipboard
{
public:
    QString text() override;
    bool hasText() override;
    void clear() override;
    void setText(const QString &text) override;
};
