// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include "platform/compacttext.h"
#include "x11atoms.h"

#include <QString>

#include <chrono>

class ReadProgress;

/// Reading the clipboard from the program that owns it, on an X connection of its own, so
/// that every wait is ours to bound: meant to run on a worker thread (see runTransfer()).
/// The connection and the window that receives the answers are kept from one read to the
/// next (see Link).
/// No step waits longer than `patience` for the owner, and every wait ends at once when the
/// transfer is cancelled. Memory stays bounded whatever the owner sends or announces: the
/// text by kClipboardCeiling, the list of targets by kTargetsCap, the announced size of an
/// incremental transfer is only a hint. Pictures are never requested. Throws ClipboardError.
namespace X11Reader {

/// The largest list of targets read, in bytes: sixteen thousand formats.
inline constexpr qsizetype kTargetsCap = 64 * 1024;

/// The selections read: the clipboard, the text selected last in any program (PRIMARY, which
/// a middle click pastes), and the data of a drag and drop under way.
enum class Selection { Clipboard, Primary, Drop };

/// The reader's own X connection, its atoms and the window that receives the owners'
/// answers, made at the first read and kept for the next ones. A read that did not end
/// cleanly (cancelled, an owner that stalled, refused or sent too much) leaves an owner that
/// may still answer it late: the next read gets a new window, so that nothing of those late
/// answers (a SelectionNotify, a PropertyNotify, a property written) reaches it. A connection
/// that broke is opened again at the next read. Used by one thread at a time.
class Link
{
public:
    Link() = default;
    ~Link();
    Link(const Link &) = delete;
    Link &operator=(const Link &) = delete;

    /// Opens the connection where there is none or it broke. Throws ClipboardError.
    void open();
    /// After a read that did not end cleanly; never throws.
    void abandon();

    bool isOpen() const { return m_c != nullptr; }
    xcb_connection_t *connection() const { return m_c; }
    xcb_window_t window() const { return m_window; }
    xcb_atom_t atom(X11::Atom which) const { return m_atoms[which]; }

private:
    void close();
    void makeWindow();

    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_root = 0;
    xcb_window_t m_window = 0;
    X11::Atoms m_atoms {};
};

/// The owner's text: "" when the selection has no owner or the owner offers no text. The
/// owner's name, where its window has one, goes to `progress` first.
CompactText text(Link &link, ReadProgress &progress, std::chrono::milliseconds patience,
                 Selection selection = Selection::Clipboard);

/// Whether the owner lists a text target; only the list is asked for.
bool offersText(Link &link, ReadProgress &progress, std::chrono::milliseconds patience);

} // namespace X11Reader
