// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include "helppages.h"
#include "helppictures.h"

#include <QWidget>

#include <array>

class Platform;
class QFrame;
class QPushButton;

/// The help window: four illustrated pages, one shown at a time, switched by the links
/// in their texts and by the Back button of the bar above them. Modeless, with no parent
/// window, so it may outlive the main window; destroyed when closed. Its pictures of the
/// program's windows are handed in by whoever opens it.
class Frmhelp final : public QWidget
{
    Q_OBJECT
public:
    Frmhelp(Platform &platform, const HelpPictures &pictures);

private:
    void buildPages(const HelpPictures &pictures);
    void switchPage(HelpPages::Trigger trigger);

    std::array<QFrame *, 4> m_pages {};
    /// Each page's title, its heading.
    std::array<QString, 4> m_headings {};
    QPushButton *m_usingBack = nullptr;
    QPushButton *m_viewingBack = nullptr;
};
