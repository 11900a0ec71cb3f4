// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include <QString>

/// Removes leading and trailing spaces (U+0020) only: tabs, line breaks and
/// no-break spaces stay, unlike QString::trimmed().
QString trimSpaces(const QString &text);
