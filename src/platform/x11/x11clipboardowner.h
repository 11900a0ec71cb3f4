// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include "platform/sharedtext.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

/// How long the program and its holder wait at their end for transfers still under way.
inline constexpr std::chrono::seconds kTransfersAtEnd(5);

/// The program's own text on the X11 clipboard. It owns CLIPBOARD on an X connection of its
/// own and answers other programs from a worker thread, so that a requestor that stalls,
/// floods or dies never holds up the windows. The text is kept once, as UTF-8, while the
/// program owns the clipboard, and every transfer shares it; STRING is made from it a piece
/// at a time, as each piece goes out. The encoding runs on the worker, a segment at a time,
/// while the first pieces are already served. Large texts go in pieces (INCR), each piece
/// taken within `patience`, with caps on the transfers under way (SelectionRules).
class X11ClipboardOwner
{
public:
    /// Connects to the X server of the windows (X11::displayName()). Throws ClipboardError.
    explicit X11ClipboardOwner(std::chrono::milliseconds patience = std::chrono::seconds(3));
    ~X11ClipboardOwner();
    X11ClipboardOwner(const X11ClipboardOwner &) = delete;
    X11ClipboardOwner &operator=(const X11ClipboardOwner &) = delete;

    /// Takes the clipboard with `text`, which is encoded while it is served, on the worker,
    /// from the strings it shares. Throws ClipboardError when the server refuses,
    /// std::bad_alloc when there is no room for the text's UTF-8.
    void own(const SharedText &text);
    /// Takes the clipboard with a text already in UTF-8.
    void own(QByteArray utf8);
    /// Empties the clipboard, whoever owns it, and frees the text.
    void clear();
    /// True while the program owns the clipboard.
    bool owns();
    /// The text while the program owns the clipboard; nothing otherwise.
    std::optional<QString> text();
    /// The same where it is one whole string still, which costs nothing to hand over;
    /// nothing where it would have to be made (from slices, or from its UTF-8).
    std::optional<QString> wholeText();
    /// The same text in UTF-8 as it is served, its segments shared rather than copied, once
    /// all of it is encoded (waited for up to `timeout`); nothing when the program does not
    /// own the clipboard, or the encoding did not end in time.
    std::optional<QList<QByteArray>> utf8(std::chrono::milliseconds timeout);
    /// Whether that text has any characters, asked without making it; nothing when the
    /// program does not own the clipboard.
    std::optional<bool> hasText();

    /// The selection (PRIMARY): the text selected in the program, offered without being made.
    /// Each call offers a new selection: PRIMARY is taken where another program has it (on
    /// the worker, not waited for). When another program asks for the text, the function
    /// given to whenSelectionAsked() is called, on the worker, with the selection's
    /// generation; the program then makes the text and hands it over with answerSelection().
    /// Requests wait for it within the patience, served with the same pieces and caps as the
    /// clipboard's.
    void offerSelection();
    /// Gives up PRIMARY, if it is still ours.
    void withdrawSelection();
    /// The text of the selection of `generation`, or nothing when it could not be made; an
    /// answer for an older selection is dropped.
    void answerSelection(uint64_t generation, std::optional<SharedText> text);
    /// Whether the program's selection is offered and no other program took PRIMARY since.
    bool ownsSelection();
    /// `ask` must not block: it is called on the worker thread.
    void whenSelectionAsked(std::function<void(uint64_t generation)> ask);

    /// At the program's end, hands the text to a clipboard manager, if one runs, and waits
    /// for it to have taken it; false when none runs or it did not answer in time.
    bool saveToManager();
    /// Waits until another program takes the clipboard or the X server goes.
    void waitUntilLost();
    /// Waits until another program takes the clipboard, up to `timeout`; true if it did.
    bool waitUntilLost(std::chrono::milliseconds timeout);
    /// Waits until every transfer in pieces has ended, up to `timeout`; true if they have. A
    /// transfer ends when its requestor has the whole text, or has taken no piece for the
    /// patience.
    bool waitForTransfers(std::chrono::milliseconds timeout);

private:
    class Worker;
    std::unique_ptr<Worker> m_worker;
};
