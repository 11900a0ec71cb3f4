// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "windowtest.h"

#include "modal.h"

#include "main/frmstashbay.h"
#include "slots/slots.h"

#include <QTest>

WindowTest::WindowTest(Open open)
    : m_open(open)
{
}

// Defined here, where FrmStashbay and Slots are complete types; the header only declares them, and
// unique_ptr needs the full type to delete.
WindowTest::~WindowTest() = default;

void WindowTest::init()
{
    m_platform = std::make_unique<FakePlatform>();
    m_slots = std::make_unique<Slots>();
    if (m_open == Open::MainWindow) {
        m_window = std::make_unique<FrmStashbay>(*m_slots, *m_platform);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
}

void WindowTest::cleanup()
{
    // The main window goes first, or it would itself be counted as left open. The slots and
    // platform it was built on are still alive at this point.
    m_window.reset();
    QCOMPARE(visibleTopLevelCount(), 0);
}

const QObject *WindowTest::mainWindow() const
{
    return m_window.get();
}
