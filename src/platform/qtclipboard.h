// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include "clipboard.h"

/// The portable backend: QClipboard's global clipboard. Running out of memory in a call is a
/// ClipboardError.
class QtClipboard : public Clipboard
{
public:
    QString text() override;
    bool hasText() override;
    void clear() override;
    void setText(const QString &text) override;
};
