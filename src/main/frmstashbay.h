// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include "slotlayout.h"
#include "slots/slots.h"
#include "slotstore.h"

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

    /// What became of a store: the slot took the clipboard's text, kept its own (the
    /// replacement was not confirmed), or the clipboard failed (and the user was told).
    enum class StoreResult { Stored, Kept, Failed };

    /// Hears of a store or copy that failed as soon as it has, with the message that tells
    /// the user why: before that message shows, since it waits for the user's OK.
    using Failing = SlotStore::Failing;

    /// The per-slot operations, one each for its family of fifteen controls.
    StoreResult storeSlot(int slot, const Failing &failing = {});
    /// Stores `text`, given from outside the program, in the slot by the rules of a store:
    /// a slot in use takes it once the user has confirmed, unless `replace` says it is to be
    /// replaced without asking.
    StoreResult putSlot(int slot, const QString &text, bool replace);
    /// False when the clipboard could not be written (and the user was told).
    bool copySlot(int slot, const Failing &failing = {});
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
    /// A store's or a copy's failure: `failing` hears of it, then the user.
    void tell(const QString &why, const Failing &failing);

    Slots &m_slots;
    Platform &m_platform;
    QTabWidget *m_tabs = nullptr;
    QStyle *m_frameStyle = nullptr; ///< the page and slot frames' look
    std::array<QWidget *, SlotLayout::kPageCount> m_pages {};
    bool m_laterPagesBuilt = false;
    std::array<EntryField *, Slots::kCount> m_fields {}; ///< null until its page is built
    QPointer<Frmhelp> m_help;
};
