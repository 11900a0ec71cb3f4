// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "frmnameentry.h"

#include "platform/art.h"
#include "platform/platform.h"
#include "platform/twips.h"
#include "slots/slots.h"
#include "widgets/windowdesign.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <limits>

FrmNameEntry::FrmNameEntry(Slots &model, Platform &platform, int slot, QWidget *parent)
    : QDialog(parent)
    , m_slots(model)
{
    // A caption bar without any buttons or system menu, out of the task bar, centred.
    // Neither button is the default or the cancel button: Enter presses only a button that
    // has the focus, and Escape leaves the dialog open.
    applyDesign(this, platform,
                {.name = u"FrmNameEntry"_qs,
                 .title = tr("Select Entry Caption"),
                 .flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint,
                 .font = Art::formFont(),
                 .fixedSize = true,
                 .skipTaskbar = true,
                 .neverMinimised = true});
    setFixedSize(Twips::size(3060, 1230));
    setAccessibleDescription(tr("Names entry %1").arg(slot));

    auto *prompt = new QLabel(tr("Enter a name to identify your entry."), this);
    prompt->setObjectName(u"LblEnterIdentifier"_qs);
    prompt->setTextFormat(Qt::PlainText);
    prompt->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    prompt->setGeometry(Twips::rect(240, 120, 2550, 195));
    prompt->resize(prompt->sizeHint());

    m_name = new QLineEdit(this);
    m_name->setObjectName(u"TxtEntryName"_qs);
    m_name->setGeometry(Twips::rect(240, 400, 2550, 285));
    // A name may be of any length; QLineEdit would cut it at 32767 characters.
    m_name->setMaxLength(std::numeric_limits<int>::max());
    // On the highlight colour, the typed name in the text colour where it reads there.
    QPalette highlight = m_name->palette();
    highlight.setColor(QPalette::Base, highlight.color(QPalette::Highlight));
    highlight.setColor(
        QPalette::Text,
        Art::readableOn(highlight.color(QPalette::Text), highlight.color(QPalette::Highlight)));
    m_name->setPalette(highlight);
    m_name->setAccessibleName(tr("Entry name"));
    prompt->setBuddy(m_name);

    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(u"CmdCancel"_qs);
    cancel->setGeometry(Twips::rect(260, 720, 1200, 375));
    cancel->setAccessibleDescription(tr("Closes the dialog and keeps the entry's name."));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // One OK button per slot, all at one place; arming shows the target slot's alone.
    QPushButton *shown = nullptr;
    const QRect okPlace = Twips::rect(1560, 720, 1215, 375);
    for (int n = 1; n <= Slots::kCount; ++n) {
        auto *ok = new QPushButton(tr("OK"), this);
        ok->setObjectName(u"CmdOKName%1"_qs.arg(n));
        ok->setGeometry(okPlace);
        ok->setAccessibleDescription(tr("Gives entry %1 the name typed.").arg(n));
        connect(ok, &QPushButton::clicked, this, [this, n] { applyName(n); });
        ok->setVisible(n == slot);
        if (n == slot)
            shown = ok;
    }

    // Cancel first, then OK, then the text box; the dialog opens on Cancel.
    if (shown) {
        setTabOrder(cancel, shown);
        setTabOrder(shown, m_name);
    } else {
        setTabOrder(cancel, m_name);
    }
    cancel->setFocus();
}

void FrmNameEntry::applyName(int slot)
{
    const QString name = m_name->text();
    m_slots.setName(slot, name.isEmpty() ? Slots::untitled() : name);
    accept();
}
