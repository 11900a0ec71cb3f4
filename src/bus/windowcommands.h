// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include "main/slotcommands.h"

#include <QObject>
#include <QString>

#include <deque>
#include <functional>

class FrmStashbay;

/// The operations that other programs ask of the running Stashbay (store, copy, the menu of
/// slots), whatever carries their calls (the session bus, the Windows pipe): they run the main
/// window's own operations, with its dialogs and messages, one at a time, from the event loop, in
/// the order of their calls, and only while the window waits for the user (no dialog open, no
/// clipboard transfer of its own), as the buttons can be used only then. Each call is answered
/// once, on the window's thread, as soon as its operation has ended or failed: before the user has
/// answered the message about a failure.
class WindowCommands final : public QObject
{
public:
    enum class Status {
        Done,
        Failed, ///< the clipboard failed; the message says why, and the window tells the user
        Kept, ///< the slot kept its text: the replacement was not confirmed
        Busy, ///< not run: a dialog or a transfer holds up the window, or too many wait
    };
    struct Outcome
    {
        Status status = Status::Done;
        QString message; ///< empty when done
        int slot = 0; ///< the menu's: the slot it copied, or 0
    };
    using Answer = std::function<void(const Outcome &outcome)>;

    /// Make it from the event loop where the program waits for the user (app.exec()), not
    /// from inside a dialog: that loop's nesting is the idle one.
    explicit WindowCommands(FrmStashbay &window);

    /// Stores the clipboard's text in `slot` (1 to 15) as its store button does; answers once
    /// the confirmation for a slot in use has been answered.
    void store(int slot, Answer answer);
    /// Puts the slot's text on the clipboard as its copy button does.
    void copy(int slot, Answer answer);
    /// Opens the menu of slots at the mouse pointer; answers once it has closed, with the slot
    /// it copied, as its copy button does, or 0. One menu at a time: a key binding held down
    /// runs its command again and again.
    void menu(Answer answer);

    /// Whether the window is in a wait of its own: a dialog, a message, a clipboard transfer.
    bool windowIsWaiting() const;

private:
    using Operation = std::function<void(const Answer &answer)>;
    struct Queued
    {
        Answer answer;
        Operation operation;
        bool menu = false;
    };

    void run(Answer answer, Operation operation, bool menu = false);
    /// A failure's answer: `what` holds the slot already and takes the reason; the calls
    /// queued behind it are refused.
    SlotCommands::Failing failing(const Answer &answer, const QString &what);
    void drain();
    void refuseQueued();
    static Outcome busy();

    FrmStashbay &m_window;
    std::deque<Queued> m_queue; ///< oldest first
    bool m_draining = false; ///< one of them is running
    int m_loopLevel = 0; ///< the event loop's nesting where no operation waits
};
