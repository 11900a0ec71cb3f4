// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "frmabout.h"

#include "platform/art.h"
#include "platform/platform.h"
#include "platform/twips.h"
#include "widgets/windowdesign.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

QLabel *label(const QString &name, const QString &text, QWidget *frame, const QRect &twips)
{
    auto *label = new QLabel(text, frame);
    label->setObjectName(name);
    // Without this QLabel guesses the format, and text that looks like markup would be rendered as
    // such.
    label->setTextFormat(Qt::PlainText);
    // QLabel centres its text vertically by default, which would shift it from the designed
    // position.
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(Twips::rect(twips));
    return label;
}

/// Black as designed, on the designed face behind it, so that it reads on any palette.
void black(QWidget *widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Window, Art::designedFace());
    widget->setPalette(palette);
    // A child widget does not paint its own background unless told to; without this the Window
    // colour set above would not show.
    widget->setAutoFillBackground(true);
}

/// One line of an etched rule, from 240 to 4200 twips across the frame.
void rule(const QString &name, int top, int width, QPalette::ColorRole role, QWidget *frame)
{
    auto *line = new QWidget(frame);
    line->setObjectName(name);
    // `top` is in twips but `width`, the line's thickness, is in pixels, so rounding cannot make a
    // line vanish. The length is the difference of the two converted ends, so the right end falls
    // exactly where 4200 twips does.
    line->setGeometry(Twips::toPixelsX(240), Twips::toPixelsY(top),
                      Twips::toPixelsX(4200) - Twips::toPixelsX(240), width);
    QPalette palette = line->palette();
    // A plain QWidget fills itself with the Window colour, so the colour of the wanted role is
    // copied there.
    palette.setColor(QPalette::Window, palette.color(role));
    line->setPalette(palette);
    line->setAutoFillBackground(true);
}

} // namespace

// Everything is placed at fixed coordinates without a layout. The frame's children are measured
// from the frame's corner, not the dialog's, and are deleted with it.
frmAbout::frmAbout(Platform &platform, QWidget *parent)
    : QDialog(parent)
{
    // Fixed dialog border with a close button only, out of the task bar, centred. OK is
    // both the default button (Enter) and the cancel button (Escape).
    applyDesign(this, platform,
                {.name = u"frmAbout"_qs,
                 .title = u"About "_qs + Platform::appTitle(),
                 .flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                     | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint,
                 .font = Art::formFont(),
                 .enter = WindowDesign::Enter::DefaultButton,
                 .escape = WindowDesign::Escape::Closes,
                 .fixedSize = true,
                 .skipTaskbar = true,
                 .neverMinimised = true});
    setFixedSize(Twips::size(4545, 3720));

    auto *frame = new QGroupBox(this);
    frame->setObjectName(u"FramAboutInfo"_qs);
    // The group box shows no title, so a screen reader gets the dialog's. It is read back here,
    // after applyDesign() was given it.
    frame->setAccessibleName(windowTitle());
    frame->setGeometry(Twips::rect(43, 0, 4455, 3645));

    auto *icon = new QLabel(frame);
    icon->setObjectName(u"picIcon"_qs);
    icon->setAccessibleName(tr("Stashbay icon"));
    icon->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // At 15 twips to the pixel the 540 twip box is 36 pixels wide: the 32 of the icon and 2 for
    // the panel's edge on each side.
    icon->setPixmap(Art::appIcon().pixmap(32, 32));
    icon->setGeometry(Twips::rect(140, 240, 540, 540));

    black(label(u"lblTitle"_qs, Platform::appTitle(), frame, {960, 240, 1125, 195}));
    label(u"lblVersion"_qs, tr("Version %1").arg(QStringLiteral(STASHBAY_VERSION)), frame,
          {960, 480, 1245, 195});
    // Widens or narrows a label to what its text needs in its current font, keeping the designed
    // height, so that a wider face or a longer translation is not cut off. The designed width has
    // no effect here, and a later change of font or text would not be followed.
    const auto oneLine = [frame](const QString &name, const QString &text, const QRect &twips) {
        QLabel *line = label(name, text, frame, twips);
        line->resize(line->sizeHint().width(), line->height());
    };
    oneLine(u"LblCopyright"_qs, tr("Copyright (c) 2026 The Stashbay developers"),
            {960, 720, 2130, 195});
    oneLine(u"LblRights"_qs, tr("Licensed under the GNU GPL 3 or later."), {960, 960, 1290, 195});
    oneLine(u"LblWebSite"_qs, u"https://stashbay.example.org"_qs, {960, 1200, 2550, 195});

    // The two lines together look etched. At 15 twips to the pixel, 1650 is pixel 110 and 1670 is
    // pixel 111, so the light line starts right below the one-pixel dark one. The pair further
    // down works alike.
    rule(u"Line3"_qs, 1650, 1, QPalette::WindowText, frame);
    rule(u"Line1"_qs, 1670, 2, QPalette::Base, frame);

    QLabel *description = label(
        u"lblDescription"_qs,
        tr("Stashbay is an easy to use clipboard storage system which enables the user to store "
           "up to fifteen separate clipboard entries at a time. The compact tabbed interface "
           "allows you to leave Stashbay visible on the desktop while working  within other "
           "applications."),
        frame, {240, 1820, 3975, 1035});
    description->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Without wrapping, the paragraph would be a single line cut off at the label's edges.
    description->setWordWrap(true);
    black(description);

    rule(u"Line4"_qs, 2990, 1, QPalette::WindowText, frame);
    rule(u"Line2"_qs, 3000, 2, QPalette::Base, frame);

    // Both the default (Enter) and the cancel button (Escape, which QDialog maps to reject).
    auto *ok = new QPushButton(tr("OK"), frame);
    ok->setObjectName(u"cmdOK"_qs);
    ok->setGeometry(Twips::rect(2880, 3120, 1260, 345));
    ok->setDefault(true);
    ok->setAccessibleDescription(tr("Closes the about box."));
    // OK ends the dialog as accepted, Escape as rejected.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}
