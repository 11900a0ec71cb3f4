// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "fakeplatform.h"
#include "modal.h"
#include "windowtest.h"

#include "main/frmstashbay.h"
#include "slots/slots.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// Every window of the program opened and closed many times: nothing of it stays behind.
// Under tools/test-sanitizers LeakSanitizer checks, at exit, that nothing was lost either.
class tst_WindowCycles : public WindowTest
{
    Q_OBJECT
public:
    tst_WindowCycles()
        : WindowTest(Open::MainWindow)
    {
    }

private slots:
    void cleanup();

    void windowLeavesNothingBehind_data();
    void windowLeavesNothingBehind();

private:
};

namespace {

constexpr int kCycles = 1000;

int objectCount(const QObject *root)
{
    return int(root->findChildren<QObject *>().size());
}

/// Closes the modal window that `open` shows, as its close box would, from inside its exec().
void openAndCloseModal(const std::function<void()> &open)
{
    bool closed = false;
    QTimer::singleShot(0, qApp, [&closed] {
        QCoreApplication::processEvents(); // shown and painted, as the user would see it
        if (QWidget *modal = QApplication::activeModalWidget()) {
            modal->close();
            closed = true;
        }
    });
    open();
    if (!closed)
        QFAIL("the window did not open modally");
}

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

void tst_WindowCycles::cleanup()
{
    m_window.reset();
    flushDeletes();
    WindowTest::cleanup();
}

void tst_WindowCycles::windowLeavesNothingBehind_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("overwrite confirmation") << u"FrmWarn1"_qs;
    QTest::newRow("viewer") << u"FrmText"_qs;
    QTest::newRow("naming dialog") << u"FrmNameEntry"_qs;
    QTest::newRow("about box") << u"frmAbout"_qs;
    QTest::newRow("help window") << u"Frmhelp"_qs;
}

void tst_WindowCycles::windowLeavesNothingBehind()
{
    QFETCH(QString, window);
    // Slot 4 in use, so that store asks and naming opens its dialog.
    m_slots->setText(4, u"in use"_qs);
    m_slots->setName(4, u"kept"_qs);

    std::function<void()> cycle;
    if (window == u"FrmWarn1")
        cycle = [this] { openAndCloseModal([this] { m_window->commands().store(4); }); };
    else if (window == u"FrmText")
        cycle = [this] { openAndCloseModal([this] { m_window->viewSlot(4); }); };
    else if (window == u"FrmNameEntry")
        cycle = [this] { openAndCloseModal([this] { m_window->nameSlot(4); }); };
    else if (window == u"frmAbout")
        cycle = [this] { openAndCloseModal([this] { m_window->showAbout(); }); };
    else
        cycle = [this] {
            m_window->showHelp();
            QCoreApplication::processEvents();
            QWidget *help = nullptr;
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (top->objectName() == u"Frmhelp" && top->isVisible())
                    help = top;
            }
            QVERIFY(help);
            help->close();
            flushDeletes();
        };

    // One cycle first, so that Qt's own once-only caches (styles, fonts, icons) are filled.
    cycle();
    flushDeletes();
    const int objectsBefore = objectCount(m_window.get());
    const int topLevelsBefore = int(QApplication::topLevelWidgets().size());

    for (int i = 0; i < kCycles; ++i) {
        cycle();
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(u"cycle %1 failed"_qs.arg(i)));
    }
    flushDeletes();

    QCOMPARE(objectCount(m_window.get()), objectsBefore);
    QCOMPARE(int(QApplication::topLevelWidgets().size()), topLevelsBefore);
    QCOMPARE(visibleTopLevelCount(), 1);
    QCOMPARE(m_slots->text(4), u"in use"_qs);
    QCOMPARE(m_slots->name(4), u"kept"_qs);
    QVERIFY(m_platform->messages.isEmpty());
}

QTEST_MAIN(tst_WindowCycles)
#include "tst_windowcycles.moc"
