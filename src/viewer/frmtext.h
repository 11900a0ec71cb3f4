// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include "platform/sharedtext.h"
#include "slots/slots.h"

#include <QDialog>
#include <QMargins>

#include <array>
#include <exception>
#include <functional>
#include <optional>

class Platform;
class QAction;
class QFrame;
class QMenu;
class QMenuBar;
class QMimeData;
class QPushButton;
class TextBox;

/// The entry viewer: one slot's whole text, to read, edit and write back. Modal, sizable,
/// built afresh for each opening and armed for its target slot.
class FrmText final : public QDialog
{
    Q_OBJECT
public:
    FrmText(Slots &model, Platform &platform, int slot, QWidget *parent = nullptr);
    ~FrmText() override;

    /// The text as the user now has it, code unit for code unit: the slot's very string
    /// while the user has changed nothing.
    QString workingText() const;
    /// The window's outer size in twips as the frame it was designed in would draw it: the
    /// size the layout and Default work on.
    QSize outerSize() const;
    /// The size of the window on the screen in twips, with the frame it really has.
    QSize windowSize() const;

    /// Write-back, for the target slot's buttons.
    void addNew(int slot);
    void updateEntry(int slot);

    /// The Edit menu's and tool bar's commands.
    void copySelection();
    void cutSelection();
    void paste();
    void deleteSelection();
    void selectAll();
    bool copyAll();
    void copyAllAndClose();

    /// The Window menu's commands.
    void enlarge();
    void restoreDefaultSize();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildMenus();
    void buildControls();
    void arm(int slot);
    void dock();
    void applyLayout();
    int menuHeight() const;
    QMargins frame() const;
    void setClientWidth(int twips);
    void setClientHeight(int twips);
    void setWindowWidth(int twips);
    void setWindowHeight(int twips);
    void centreInWorkArea();
    void updateEditMenu();
    void updateWindowMenu();
    /// The working text for a write-back; nothing, and the memory message shown, when there is
    /// no room to make it.
    std::optional<QString> wholeText();
    bool putOnClipboard(const std::function<SharedText()> &text);
    bool clipboardOffersText();
    void clipboardReadFailed(const std::exception &error);
    /// What `read` gives, or nothing after telling why it failed.
    std::optional<QString> readGuarded(const std::function<QString()> &read);
    std::optional<QString> droppedText(const QMimeData &mime);
    /// Offers the box's selection as X11's PRIMARY, or ends the offer when nothing is selected.
    void offerSelection();

    Slots &m_slots;
    Platform &m_platform;
    int m_slot = 0;
    bool m_refusing = false;

    QMenuBar *m_menuBar = nullptr;
    QWidget *m_client = nullptr;
    QFrame *m_toolBar = nullptr;
    QWidget *m_status = nullptr;
    QWidget *m_grip = nullptr;
    TextBox *m_text = nullptr;
    std::array<QPushButton *, Slots::kCount> m_update {};
    std::array<QPushButton *, Slots::kCount> m_add {};

    QAction *m_copy = nullptr;
    QAction *m_cut = nullptr;
    QAction *m_paste = nullptr;
    QAction *m_delete = nullptr;
    QAction *m_selectAll = nullptr;
    QAction *m_copyToClipboard = nullptr;
    QAction *m_enlarge = nullptr;
    QAction *m_default = nullptr;
};
