// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "frmwarn1.h"

#include "platform/art.h"
#include "platform/platform.h"
#include "platform/twips.h"
#include "slotcommands.h"
#include "slots/slots.h"
#include "widgets/windowdesign.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include <utility>

QString FrmWarn1::yesName(int slot)
{
    return slot == 1 ? u"CmdYes"_qs : u"CmdYes%1"_qs.arg(slot);
}

FrmWarn1::FrmWarn1(Slots &model, Platform &platform, int slot, QWidget *parent,
                   std::optional<QString> given)
    : QDialog(parent)
    , m_slots(model)
    , m_platform(platform)
    , m_given(std::move(given))
{
    // Fixed single border with a close box only, out of the task bar, centred and
    // immovable. Neither button is default or cancel: Enter presses the button that has
    // the focus, and Escape does nothing.
    applyDesign(this, m_platform,
                {.name = u"FrmWarn1"_qs,
                 .title = Platform::appTitle(),
                 .icon = Art::appIcon(),
                 .flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                     | Qt::WindowCloseButtonHint,
                 .font = Art::formFont(),
                 .place = WindowDesign::Place::Fixed,
                 .fixedSize = true,
                 .skipTaskbar = true,
                 .neverMinimised = true});
    setModal(true);
    setFixedSize(Twips::size(2880, 1170));
    // Its caption is the program's, as every window's is: a screen reader tells it apart
    // by what it asks, and of which slot.
    setAccessibleDescription(
        tr("Asks before the clipboard's text replaces the text of entry %1").arg(slot));

    auto *picture = new QLabel(this);
    picture->setObjectName(u"Picture1"_qs);
    picture->setGeometry(Twips::rect(120, 120, 495, 495));
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture->setPixmap(Art::picture(DrawnArt::warning(), QSize(32, 32), devicePixelRatio()));
    picture->setAccessibleName(tr("Warning"));

    auto *label = new QLabel(tr("Replace Existing Text?"), this);
    label->setObjectName(u"Label1"_qs);
    label->setGeometry(Twips::rect(720, 240, 2055, 240));
    label->setFont(Art::designFont(u"MS Sans Serif"_qs, 9.75));
    label->adjustSize(); // sized to its caption

    auto *abort = new QPushButton(tr("Abort"), this);
    abort->setObjectName(u"CmdAbort"_qs);
    abort->setGeometry(Twips::rect(120, 720, 1215, 375));
    abort->setAccessibleName(tr("Abort, keep the text of entry %1").arg(slot));
    connect(abort, &QPushButton::clicked, this, &QDialog::reject);

    // One Yes button per slot, all at one place; arming shows the target slot's alone.
    const QRect yesPlace = Twips::rect(1560, 720, 1215, 375);
    for (int n = 1; n <= int(m_yes.size()); ++n) {
        auto *yes = new QPushButton(tr("Yes"), this);
        yes->setObjectName(yesName(n));
        yes->setGeometry(yesPlace);
        yes->setAccessibleName(tr("Yes, replace the text of entry %1").arg(n));
        yes->setVisible(n == slot);
        connect(yes, &QPushButton::clicked, this, [this, n] { replaceSlot(n); });
        m_yes.at(n - 1) = yes;
    }
    // Abort comes first in the tab order, so it has the focus when the dialog opens.
    setTabOrder(abort, m_yes.at(0));
    for (size_t i = 1; i < m_yes.size(); ++i)
        setTabOrder(m_yes.at(i - 1), m_yes.at(i));
    abort->setFocus();
}

void FrmWarn1::replaceSlot(int slot)
{
    if (m_given) {
        m_slots.store(slot, *m_given);
        accept();
        return;
    }
    // Where it fails, the dialog stays open for another Yes or Abort.
    if (SlotCommands(m_slots, m_platform, *this).replace(slot))
        accept();
}
