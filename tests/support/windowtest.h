// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include "fakeplatform.h"

#include <QObject>

#include <memory>

class FrmStashbay;
class Slots;

/// What the window tests share. Before each test: fresh slots and a fresh scripted platform
/// and, for tests of the main window, the main window on them, shown. After each test: the
/// main window closed, and no window left open. A test class with more to set up declares
/// its own init() or cleanup() and calls these first.
class WindowTest : public QObject
{
    Q_OBJECT
public:
    enum class Open { Nothing, MainWindow };

protected:
    explicit WindowTest(Open open);
    ~WindowTest() override;

    /// A control of the main window by its objectName; the test stops if there is none.
    template<typename T = QWidget> T *child(const QString &name) const
    {
        return child<T>(mainWindow(), name);
    }
    template<typename T = QWidget> static T *child(const QObject *parent, const QString &name)
    {
        auto *found = parent->findChild<T *>(name);
        if (!found)
            qFatal("no child %s", qPrintable(name));
        return found;
    }

    std::unique_ptr<FakePlatform> m_platform;
    std::unique_ptr<Slots> m_slots;
    std::unique_ptr<FrmStashbay> m_window;

protected slots:
    void init();
    void cleanup();

private:
    const QObject *mainWindow() const;

    Open m_open;
};
