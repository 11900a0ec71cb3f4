// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include <QDialog>

class Platform;
class QLineEdit;
class Slots;

/// The naming dialog, armed for one slot: OK gives that slot the name typed, exactly
/// as typed (untitled for nothing at all), Cancel changes nothing. Opens empty, with
/// the focus on Cancel; no button answers Enter or Escape of its own.
class FrmNameEntry final : public QDialog
{
    Q_OBJECT
public:
    FrmNameEntry(Slots &model, Platform &platform, int slot, QWidget *parent = nullptr);

private:
    void applyName(int slot);

    Slots &m_slots;
    QLineEdit *m_name = nullptr;
};
