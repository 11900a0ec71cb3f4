// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include "slots/slots.h"

#include <QDialog>

#include <array>
#include <optional>

class Platform;
class QPushButton;

/// The overwrite confirmation: asks "Replace Existing Text?" before a slot in use takes
/// the clipboard's text, or a text given from outside the program. Armed for one target
/// slot, whose Yes button alone is shown: which one is visible is the dialog's only record
/// of its target.
class FrmWarn1 final : public QDialog
{
    Q_OBJECT
public:
    /// Yes stores `given` where there is one, else the clipboard's text.
    FrmWarn1(Slots &model, Platform &platform, int slot, QWidget *parent = nullptr,
             std::optional<QString> given = std::nullopt);

    /// The objectName of a slot's Yes button: "CmdYes" for slot 1, "CmdYes<n>" for the others.
    static QString yesName(int slot);

private:
    void replaceSlot(int slot);

    Slots &m_slots;
    Platform &m_platform;
    std::optional<QString> m_given;
    std::array<QPushButton *, Slots::kCount> m_yes {};
};
