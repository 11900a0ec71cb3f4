// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include "slotcommands.h"
#include "slotlayout.h"
#include "slots/slots.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>

class EntryField;
class Frmhelp;
class Platform;
class QStyle;
class QTabWidget;

/// The start-up window: the fifteen slots on three tab pages, each shown in its entry field
/// and worked by its buttons, and the menus that open the other windows.
class FrmStashbay final : public QMainWindow
{
    Q_OBJECT
public:
    /// When the pages that the window does not open on are made: at once, or once the
    /// window's first paint has gone to the screen (before the user can switch to them).
    enum class Pages { AtOnce, AfterFirstPaint };

    FrmStashbay(Slots &model, Platform &platform, QWidget *parent = nullptr,
                Pages pages = Pages::AtOnce);
    ~FrmStashbay() override;

    /// The store and copy of every slot, which the window's buttons, its confirmation and the
    /// commands from outside the program call.
    SlotCommands &commands() { return m_commands; }

    /// Opens the menu of slots at the mouse pointer and copies the slot chosen there, as its
    /// copy button does: the slot copied, or 0 when none was chosen or the copy failed (and
    /// the user was told).
    int copyFromMenu(const SlotCommands::Failing &failing = {});
    /// The menu, or the copy of the slot chosen there, is under way: a second one would wait
    /// behind it and open once it has closed.
    bool menuIsOpen() const { return m_menuOpen; }

    /// The per-slot operations of the viewer and the name marker.
    void viewSlot(int slot);
    void nameSlot(int slot);

    /// Brings the window, and the dialog open over it if any, to the front, as the user
    /// asked from outside the program.
    void bringToFront();
    /// The same for a start of the program while it runs, which gave `startupId` (see
    /// Platform::answerStart()).
    void answerStart(const QByteArray &startupId);

    void showHelp();
    void showAbout();

private:
    void buildMenus();
    void buildPages(Pages pages);
    void buildPage(int page);
    void buildLaterPages();
    void buildSlot(int slot, QWidget *pageFrame);
    EntryField *field(int slot) const;
    void showSlot(int slot);

    Slots &m_slots;
    Platform &m_platform;
    SlotCommands m_commands;
    QTabWidget *m_tabs = nullptr;
    QStyle *m_frameStyle = nullptr; ///< the page and slot frames' look
    std::array<QWidget *, SlotLayout::kPageCount> m_pages {};
    bool m_laterPagesBuilt = false;
    bool m_menuOpen = false;
    std::array<EntryField *, Slots::kCount> m_fields {}; ///< null until its page is built
    QPointer<Frmhelp> m_help;
};
