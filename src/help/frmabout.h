// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include <QDialog>

class Platform;

/// The about box: the program's icon, title, version, copyright, web address and a
/// short description. Modal; OK, Enter, Escape and the close box all close it.
class frmAbout final : public QDialog
{
    Q_OBJECT
public:
    explicit frmAbout(Platform &platform, QWidget *parent = nullptr);
};
