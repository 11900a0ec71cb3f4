// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
// The platform's message box as the user sees it: the prompt where the style puts text, and
// an OK button with its caption alone.

#include "modal.h"

#include "platform/platform.h"

#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

class tst_MsgBox : public QObject
{
    Q_OBJECT
private slots:
    void asShown_data();
    void asShown();
};

void tst_MsgBox::asShown_data()
{
    QTest::addColumn<MsgStyle>("style");
    QTest::addColumn<bool>("icon");
    QTest::newRow("OK alone") << MsgStyle::Ok << false;
    QTest::newRow("exclamation") << MsgStyle::Exclamation << true;
}

void tst_MsgBox::asShown()
{
    QFETCH(MsgStyle, style);
    QFETCH(bool, icon);
    Platform platform;
    bool seen = false;
    QString caption;
    bool buttonIcon = true;
    int textLeft = -1;
    int margin = -1;
    onNextModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box)
            return;
        seen = true;
        if (QPushButton *ok = box->findChild<QPushButton *>()) {
            caption = ok->text().remove(u'&');
            buttonIcon = !ok->icon().isNull();
        }
        if (auto *text = box->findChild<QLabel *>(u"qt_msgbox_label"_qs))
            textLeft = text->x();
        margin = box->layout()->contentsMargins().left();
        box->accept();
    });
    platform.msgBox(u"Cannot minimize further."_qs, style);
    QVERIFY(seen);
    QCOMPARE(caption, u"OK"_qs);
    QVERIFY(!buttonIcon);
    if (icon)
        QVERIFY(textLeft > margin + 16); // beside the icon
    else
        QCOMPARE(textLeft, margin); // no gap for an icon that is not there
}

QTEST_MAIN(tst_MsgBox)
#include "tst_msgbox.moc"
