// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include "busnames.h"
#include "main/slotcommands.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QThread>

#include <array>
#include <deque>
#include <functional>
#include <optional>

class FrmStashbay;
class Slots;
class TextServer;

/// org.stashbay.Stashbay: the slots of the running program for other programs of the same
/// user's session (dist/org.stashbay.Stashbay.xml describes it). Store, Copy and Menu run the
/// main window's own operations, with its dialogs and messages, one at a time and only
/// while no dialog is open, as the buttons can be used only then; each answers as soon as it
/// has ended or failed, before the user has answered the message about a failure. Text and
/// TextStream are answered by a TextServer on a thread of its own.
class DBusService final : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.stashbay.Stashbay")
public:
    DBusService(FrmStashbay &window, Slots &model);
    ~DBusService() override;

    /// Exports the object and takes the name on `bus`; false, with nothing registered, when
    /// the bus is not connected or another program holds the name. Call it from the event
    /// loop where the program waits for the user (app.exec()), not from inside a dialog.
    bool registerOn(QDBusConnection bus);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    /// Stores the clipboard's text in the slot as its store button does; answers once the
    /// confirmation for a slot in use has been answered.
    Q_SCRIPTABLE void Store(int slot);
    /// Puts the slot's text on the clipboard as its copy button does.
    Q_SCRIPTABLE void Copy(int slot);
    /// The slot's text, if a D-Bus string can carry it (no NUL, not over 64 MiB), within
    /// TextBudget as TextStream is.
    Q_SCRIPTABLE QString Text(int slot);
    Q_SCRIPTABLE QString Name(int slot);
    /// A socket that yields the slot's text as UTF-8, exactly and of any size, then closes;
    /// `size` is its length in bytes, so that the reader knows it has it all.
    Q_SCRIPTABLE QDBusUnixFileDescriptor TextStream(int slot, qulonglong &size);
    /// Raises and activates the main window (and the dialog open over it, if any).
    Q_SCRIPTABLE void Show();
    /// The same for a start of the program while it runs: `startupId` is the id the desktop
    /// gave that start, whose feedback ends now ("" for none).
    Q_SCRIPTABLE void Activate(const QString &startupId);
    /// Stores `text` in the slot as a store does, with the confirmation for a slot in use
    /// unless `replace`; answers as Store does.
    Q_SCRIPTABLE void Put(int slot, const QString &text, bool replace);
    /// The same for a text of any size, with a NUL or not, as UTF-8 in sealed memory
    /// (readSealedText()).
    Q_SCRIPTABLE void PutStream(int slot, const QDBusUnixFileDescriptor &text, bool replace);
    /// Opens the menu of slots at the mouse pointer and answers once it has closed: the slot
    /// it copied, as its copy button does, or 0.
    Q_SCRIPTABLE int Menu();

private:
    /// Sends the answer to a call the first time it is given, and ignores it after.
    using Answer = std::function<void(const QDBusMessage &reply)>;
    using Operation = std::function<void(const QDBusMessage &call, const Answer &answer)>;
    struct Queued
    {
        QDBusMessage call;
        Operation operation;
    };

    void release();
    bool checkSlot(int slot);
    bool windowIsWaiting() const;
    QDBusMessage busyReply(const QDBusMessage &call) const;
    bool checkIdle();
    /// The menu of slots is open, or a call to open it waits its turn.
    bool menuUnderWay() const;
    void runLater(Operation operation);
    void drain();
    void refuseQueued();
    bool checkNoPutWaiting();
    void putLater(int slot, const QString &text, bool replace);
    /// A store's or copy's failure, answered to `call` as `what` (the slot's message, which
    /// takes the reason) before the user is told; the calls queued behind it are refused.
    SlotCommands::Failing failingAnswer(const QDBusMessage &call, const Answer &answer,
                                        const QString &what);
    template<typename Content>
    void handOver(int slot, const Content &text,
                  void (TextServer::*send)(const QDBusMessage &, int, quint64, const Content &));

    FrmStashbay &m_window;
    Slots &m_slots;
    std::optional<QDBusConnection> m_bus; ///< where it is registered
    std::deque<Queued> m_queue; ///< Store, Copy and Menu calls, oldest first
    bool m_draining = false; ///< one of them is running
    int m_loopLevel = 0; ///< the event loop's nesting where no operation waits
    QThread m_textThread;
    TextServer *m_texts = nullptr; ///< lives in m_textThread once registered
    /// Each slot's text's generation: a new number whenever the slot changes.
    std::array<quint64, 15> m_generations {};
    quint64 m_changes = 0;
};
