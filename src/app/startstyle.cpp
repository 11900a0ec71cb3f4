// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "startstyle.h"

#include <QIconEngine>
#include <QPainter>
#include <QPointer>

namespace {

/// A standard icon of a style, asked of the style when it is first drawn or measured.
class LaterIconEngine final : public QIconEngine
{
public:
    LaterIconEngine(QStyle *style, QStyle::StandardPixmap which)
        : m_style(style)
        , m_which(which)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    // Counts as a first use too: whether there is an icon is known only by reading it.
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return u"StartStyleLater"_qs; }
    // The copy starts unread, even where this one has its icon, and asks the style itself when
    // first used.
    QIconEngine *clone() const override { return new LaterIconEngine(m_style, m_which); }

private:
    const QIcon &icon()
    {
        // The style is asked once. If it has gone before that, the icon stays null; if it goes
        // later, the icon already read still serves.
        if (!m_read && m_style) {
            m_icon = m_style->standardIcon(m_which);
            m_read = true;
        }
        return m_icon;
    }

    // Clears itself when the style is deleted, as an icon may outlive it.
    QPointer<QStyle> m_style;
    QStyle::StandardPixmap m_which;
    QIcon m_icon;
    // Kept apart from m_icon, so that a style that answers with a null icon is not asked again.
    bool m_read = false;
};

} // namespace

StartStyle::StartStyle(QStyle *base)
    : QProxyStyle(base)
{
}

QIcon StartStyle::standardIcon(StandardPixmap icon, const QStyleOption *option,
                               const QWidget *widget) const
{
    // The engine gets the base style, not this proxy, whose answer would be another engine of the
    // same kind, without end. `option` and `widget` are not kept, since they may be gone by the
    // time of the drawing.
    if (icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton)
        return QIcon(new LaterIconEngine(baseStyle(), icon));
    return QProxyStyle::standardIcon(icon, option, widget);
}
