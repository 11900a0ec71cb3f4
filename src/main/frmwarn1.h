// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include "slots/slots.h"

#include <QDialog>

#include <array>

class Platform;
class QPushButton;

/// The overwrite confirmation: asks "Replace Existing Text?" before a slot in use takes
/// the clipboard's text. Armed for one target slot, whose Yes button alone is shown: which
/// one is visible is the dialog's only record of its target.
class FrmWarn1 final : public QDialog
{
    Q_OBJECT
public:
    FrmWarn1(Slots &model, Platform &platform, int slot, QWidget *parent = nullptr);

    /// The objectName of a slot's Yes button: "CmdYes" for slot 1, "CmdYes<n>" for the others.
    static QString yesName(int slot);

private:
    void replaceSlot(int slot);

    Slots &m_slots;
    Platform &m_platform;
    std::array<QPushButton *, Slots::kCount> m_yes {};
};
