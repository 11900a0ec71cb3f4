// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "helpsnapshots.h"

#include "frmstashbay.h"
#include "frmwarn1.h"
#include "platform/art.h"
#include "platform/clipboard.h"
#include "platform/platform.h"
#include "platform/twips.h"
#include "slotlayout.h"
#include "slots/slots.h"
#include "viewer/frmtext.h"

#include <QApplication>
#include <QLayout>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <qdrawutil.h>

namespace {

// Sample entries: what a user might have stored. Nothing of the user's own slots is shown.
const QString kSlotSample = u"Dear Ms. Jones, thank you for your letter of the 4th"_qs;
const QString kViewerSample = u"Dear Ms. Jones,\n\nThank you for your letter of the 4th. The "
                              "proofs are enclosed; please mark any changes and send them "
                              "back by Friday.\n\nKind regards,\nTom"_qs;

constexpr int kBorder = 3; // a window frame's border in the pictures, in pixels

/// The platform of windows that are only pictured: no clipboard, no message, nothing
/// made topmost (which may create a native window).
class PicturePlatform final : public Platform
{
public:
    Clipboard &clipboard() override { return m_clipboard; }
    void makeTopmost(QWidget *) override { }
    void msgBox(const QString &, MsgStyle, const QString &) override { }

private:
    class Empty final : public Clipboard
    {
    public:
        QString text() override { return u""_qs; }
        bool hasText() override { return false; }
        void clear() override { }
        void setText(const QString &) override { }
    };
    Empty m_clipboard;
};

QWidget *child(const QWidget *window, const QString &name)
{
    return window->findChild<QWidget *>(name);
}

/// Runs a hidden window's layout for its current size, as showing it would.
void settle(QWidget *window, const QSize &old)
{
    window->ensurePolished();
    QResizeEvent resize(window->size(), old);
    QCoreApplication::sendEvent(window, &resize);
    if (window->layout())
        window->layout()->activate();
}

QPixmap grabbed(const QWidget *window, const QString &name)
{
    QWidget *widget = child(window, name);
    return widget ? widget->grab() : QPixmap();
}

/// A button as the window would show it, for a window that does not have it (yet).
QPixmap standInButton(const QString &caption, const QSize &size)
{
    QPushButton button(caption);
    button.resize(size);
    return button.grab();
}

/// A window's client area as it would look on screen: border, caption bar with the
/// window's title and close box, and the client at `clientPos`.
QPixmap framed(const QPixmap &client, const QPoint &clientPos, const QSize &outer,
               const QString &title)
{
    const QPalette palette = QApplication::palette();
    QPixmap picture(outer * client.devicePixelRatio());
    picture.setDevicePixelRatio(client.devicePixelRatio());
    picture.fill(palette.color(QPalette::Button));
    QPainter painter(&picture);
    qDrawWinPanel(&painter, picture.rect(), palette, false);

    const QRect caption(kBorder, kBorder, outer.width() - 2 * kBorder, clientPos.y() - kBorder - 1);
    if (caption.height() > 2) {
        QLinearGradient gradient(caption.topLeft(), caption.topRight());
        gradient.setColorAt(0, QColor(0, 0, 128));
        gradient.setColorAt(1, QColor(16, 132, 208));
        painter.fillRect(caption, gradient);

        QFont font = QApplication::font();
        font.setBold(true);
        font.setPixelSize(qMax(8, caption.height() - 6));
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(caption.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, title);

        const int side = caption.height() - 4;
        const QRect close(caption.right() - side - 1, caption.top() + 2, side, side);
        qDrawWinButton(&painter, close, palette, false, &palette.button());
        painter.setPen(QPen(Qt::black, 1.5));
        const QRect cross
            = close.adjusted(side / 4 + 1, side / 4 + 1, -side / 4 - 1, -side / 4 - 1);
        painter.drawLine(cross.topLeft(), cross.bottomRight());
        painter.drawLine(cross.bottomLeft(), cross.topRight());
    }

    painter.setClipRect(QRect(kBorder, clientPos.y(), outer.width() - 2 * kBorder,
                              outer.height() - clientPos.y() - kBorder));
    painter.drawPixmap(clientPos, client);
    return picture;
}

void takeMainWindow(HelpPictures &pictures, FrmStashbay &sample)
{
    settle(&sample, sample.size());

    if (QWidget *tabs = child(&sample, u"SSTab1"_qs)) {
        // The tabs and the frame caption, and nothing of the first slot below them.
        const QRect picture = Twips::rect(0, 0, 2265, 675);
        QRect shown = picture.intersected(tabs->rect());
        // Each container converts its own position, as the window places them.
        const int firstSlot = Twips::toPixelsY(SlotLayout::pageFrame().y())
            + Twips::toPixelsY(SlotLayout::slotFrame(1).y());
        shown.setBottom(qMin(shown.bottom(), firstSlot - 1));
        const QPixmap top = tabs->grab(shown);
        QPixmap tabbed(picture.size() * top.devicePixelRatio());
        tabbed.setDevicePixelRatio(top.devicePixelRatio());
        tabbed.fill(tabs->palette().color(QPalette::Window));
        QPainter(&tabbed).drawPixmap(0, 0, top);
        pictures.tabbed = tabbed;
    }
    pictures.numbers = grabbed(&sample, u"Cmd1"_qs);
    pictures.copy = grabbed(&sample, u"CmdCopy1"_qs);

    // One slot, store button to copy button, with the hand pointing at its text.
    QWidget *store = child(&sample, u"Cmd1"_qs);
    QWidget *slotFrame = child(&sample, u"Frame1"_qs);
    QWidget *text = child(&sample, u"Text1"_qs);
    QWidget *pageFrame = store ? store->parentWidget() : nullptr;
    if (store && slotFrame && text && pageFrame) {
        const QRect area = (store->geometry() | slotFrame->geometry()).adjusted(-2, 0, 2, 0);
        const QPixmap slot = pageFrame->grab(area.intersected(pageFrame->rect()));
        QPixmap picture(Twips::rect(0, 0, 2325, 420).size() * slot.devicePixelRatio());
        picture.setDevicePixelRatio(slot.devicePixelRatio());
        picture.fill(pageFrame->palette().color(QPalette::Window));
        QPainter painter(&picture);
        const QPoint origin((Twips::rect(0, 0, 2325, 0).width() - area.width()) / 2, 0);
        painter.drawPixmap(origin, slot);
        const QCursor hand = Art::handCursor();
        const QPoint tip = text->mapTo(pageFrame, QPoint(text->width() / 3, text->height() / 2))
            - area.topLeft() + origin;
        painter.drawPixmap(tip - hand.hotSpot(), hand.pixmap());
        pictures.textVisible = picture;
    }
}

QWidget *shownOf(const QWidget *window, const QString &family)
{
    for (int slot = 1; slot <= Slots::kCount; ++slot) {
        QWidget *button = child(window, family + QString::number(slot));
        if (button && !button->isHidden())
            return button;
    }
    return nullptr;
}

void takeViewer(HelpPictures &pictures, Platform &platform, Slots &samples)
{
    FrmText viewer(samples, platform, 2);

    // The picture is laid out so that the hot spots over it lie exactly on the viewer's
    // own tool-bar buttons, whatever the viewer's menu bar and layout make of them.
    const QRect picture = Twips::rect(0, 0, 3660, 3450);
    const QRect hotCopyExit = Twips::rect(100, 620, 600, 375);
    const QRect hotUpdate = Twips::rect(1770, 620, 900, 375);
    QWidget *copyExit = child(&viewer, u"CmdClipExit"_qs);
    settle(&viewer, viewer.size());
    const QPoint buttonAt = copyExit ? copyExit->mapTo(&viewer, QPoint()) : QPoint(0, 21);
    const QPoint clientPos = hotCopyExit.topLeft() - buttonAt;
    QSize client(picture.width() - clientPos.x() - kBorder,
                 picture.height() - clientPos.y() - kBorder);
    for (int round = 0; round < 3; ++round) {
        const QSize old = viewer.size();
        viewer.resize(client);
        settle(&viewer, old);
        QWidget *update = shownOf(&viewer, u"CmdUpdate"_qs);
        if (!update)
            break;
        const int missing = hotUpdate.x() - clientPos.x() - update->mapTo(&viewer, QPoint()).x();
        if (missing == 0)
            break;
        client.rwidth() += missing;
    }

    const QSize outer(clientPos.x() + viewer.width() + kBorder, picture.height());
    pictures.viewer = framed(viewer.grab(), clientPos, outer, viewer.windowTitle());

    const auto button = [&](QWidget *widget, const QString &standIn, const QRect &hot) {
        return widget ? widget->grab() : standInButton(standIn, hot.size());
    };
    pictures.copyExitButton = button(copyExit, {}, hotCopyExit);
    pictures.copyButton
        = button(child(&viewer, u"CmdClip"_qs), {}, Twips::rect(700, 620, 420, 375));
    pictures.updateButton = button(shownOf(&viewer, u"CmdUpdate"_qs), u"&Update"_qs, hotUpdate);
    pictures.addButton
        = button(shownOf(&viewer, u"CmdAdd"_qs), u"&Add New"_qs, Twips::rect(2670, 620, 900, 375));
}

void takeWarning(HelpPictures &pictures, Platform &platform, Slots &samples)
{
    FrmWarn1 warning(samples, platform, 1);
    const QSize old = warning.size();
    warning.resize(Twips::size(2880, 1170));
    settle(&warning, old);
    const QSize outer = Twips::rect(0, 0, 2970, 1545).size();
    const QPoint clientPos(kBorder, outer.height() - kBorder - warning.height());
    pictures.warning = framed(warning.grab(), clientPos, outer, warning.windowTitle());
}

} // namespace

HelpPictures takeHelpPictures()
{
    PicturePlatform platform;
    Slots samples;
    samples.store(1, kSlotSample);
    samples.store(2, kViewerSample);
    // A main window of their own, never shown.
    FrmStashbay sample(samples, platform);
    HelpPictures pictures;
    takeMainWindow(pictures, sample);
    takeViewer(pictures, platform, samples);
    takeWarning(pictures, platform, samples);
    return pictures;
}
