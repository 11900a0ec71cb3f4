// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include "ceiling.h"
#include "compacttext.h"
#include "sharedtext.h"

#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>

class QObject;

/// Raised when the system clipboard cannot be opened, read or written. The kind tells the
/// user what happened: a clipboard that failed is worth another try, a limit is not.
class ClipboardError : public std::runtime_error
{
public:
    enum Kind {
        Failed, ///< could not be opened, read or written; the other program refused or broke
        NotAnswering, ///< the other program stopped answering in the middle of a transfer
        TooLarge, ///< the text passes kClipboardCeiling
        TooManyFormats, ///< the other program's list of formats passes its cap
        NotText, ///< the other program answered a request for text with other data
        OutOfMemory,
        Cancelled, ///< the user cancelled a long transfer
        StillHeld, ///< earlier reads still wait for the other program, which never answered
    };

    explicit ClipboardError(const std::string &what, Kind kind = Failed)
        : std::runtime_error(what)
        , m_kind(kind)
    {
    }

    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

/// What the user is told when memory runs out for a text: "There is not enough memory for
/// this text."
QString notEnoughMemoryText();

/// What the user is told of a failure caught around a clipboard operation: the failure's own
/// text for a limit, a cancel or a lack of memory, else `failed` (the operation's message for
/// a clipboard that failed).
QString clipboardFailureText(const std::exception &error, const QString &failed);

/// The system clipboard, text format only.
class Clipboard
{
public:
    virtual ~Clipboard() = default;

    /// The clipboard's text; "" when it holds no text. Throws ClipboardError.
    virtual QString text() = 0;
    /// The same text as a slot keeps it. A backend that can makes it so as it arrives, without
    /// the text's UTF-16 in between. Throws ClipboardError.
    virtual CompactText compactText() { return CompactText(text()); }
    /// Whether the clipboard offers text, asked without reading it. Throws ClipboardError.
    virtual bool hasText() = 0;
    /// Removes every format the clipboard holds. Throws ClipboardError.
    virtual void clear() = 0;
    /// Replaces the clipboard's contents with `text`. Throws ClipboardError.
    virtual void setText(const QString &text) = 0;
    /// Clears the clipboard, then puts `text` on it: what every copy command does. A backend
    /// that can do both in one step does, so that no other program ever finds the clipboard
    /// empty between the two. Throws ClipboardError.
    virtual void clearAndSetText(const QString &text)
    {
        clear();
        setText(text);
    }
    /// The same for a text in slices of shared strings (a text box's selection). A backend
    /// that can reads them where they lie, off the window's thread; the others are given the
    /// text made whole. Throws ClipboardError.
    virtual void clearAndSetShared(const SharedText &text) { clearAndSetText(text.toString()); }
    /// The same for a text as a slot keeps it. A backend that can serves it in the form it is
    /// kept in; the others are given its QString. Throws ClipboardError.
    virtual void clearAndSetCompact(const CompactText &text) { clearAndSetText(text.toString()); }
    /// The program ends: the text it put on the clipboard stays there, where the system
    /// does not keep it by itself. Never throws.
    virtual void keepAfterExit() { }

    // The selection that X11 keeps beside the clipboard (PRIMARY): the text selected last in
    // any program, which a middle click pastes. Where the system has none, as on Windows,
    // these do nothing.

    /// Offers the text that `owner` has selected now; `selected` gives it, on the window's
    /// thread and only when another program asks for it, so that a selection nobody pastes
    /// is never copied. Call again at each change of the selection; the offer ends with
    /// withdrawSelection() or when `owner` is destroyed. Never throws.
    virtual void offerSelection(QObject *owner, std::function<SharedText()> selected)
    {
        Q_UNUSED(owner);
        Q_UNUSED(selected);
    }
    /// Ends `owner`'s offer, if it still stands. Never throws.
    virtual void withdrawSelection(const QObject *owner) { Q_UNUSED(owner); }
    /// The selection's text, read as text() reads the clipboard's; "" when there is none.
    /// Throws ClipboardError.
    virtual QString selectionText() { return u""_qs; }

    /// The text that another program drops, read from it directly where what Qt makes of
    /// it is not exact (on X11 it cuts a final NUL); nothing where Qt's is. Throws
    /// ClipboardError.
    virtual std::optional<QString> droppedText() { return std::nullopt; }
};
