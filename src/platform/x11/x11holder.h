// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include <QByteArray>
#include <QList>

/// Starts the program anew as the holder of a text on the clipboard, in a session of its
/// own, and hands it the text through a pipe, straight from `utf8`, its segments in UTF-8:
/// the hand-over makes no copy of the text. False when it could not be started.
bool startClipboardHolder(const QList<QByteArray> &utf8);
/// The holder's work: reads the text from standard input, takes the clipboard with it and
/// serves it until another program takes the clipboard or the X server goes.
int holdClipboardText();
