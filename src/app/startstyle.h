// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include <QProxyStyle>

/// The desktop's style, but for one icon that its menu bar asks for when it is made: the
/// extension button's, which shows only when the menus do not fit. Read from the style's
/// image files at once, it would load every image format plugin before the main window's
/// first paint; here it is read when it is first drawn.
class StartStyle final : public QProxyStyle
{
public:
    /// Takes `base` over, as the proxy of it.
    explicit StartStyle(QStyle *base);

    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option,
                       const QWidget *widget) const override;
};
