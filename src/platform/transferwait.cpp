// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "transferwait.h"

#include "platform.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <condition_variable>
#include <mutex>

namespace {

/// The modal dialog of a long transfer: what has arrived so far, from whom, and Cancel.
class ProgressDialog final : public QDialog
{
public:
    explicit ProgressDialog(const TransferView &view)
        : QDialog(QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                    : QApplication::activeWindow())
        , m_view(view)
    {
        setObjectName(u"ClipboardProgress"_qs);
        setWindowTitle(QCoreApplication::applicationName());
        // Above the program's own windows, which all stay on top.
        setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint
                       | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        setWindowModality(Qt::ApplicationModal);
        // Minimised by the window manager, it would leave every window of the program
        // blocked behind a dialog nobody sees.
        Platform::keepUnminimised(this, &Platform::showInFront);

        auto *layout = new QVBoxLayout(this);
        layout->setSizeConstraint(QLayout::SetFixedSize); // nothing to maximise
        m_label = new QLabel(this);
        m_label->setObjectName(u"LblProgress"_qs);
        m_label->setTextFormat(Qt::PlainText); // the other program names itself
        m_label->setMinimumWidth(320);
        layout->addWidget(m_label);
        auto *bar = new QProgressBar(this);
        bar->setRange(0, 0); // the announced size is only a hint
        bar->setTextVisible(false);
        layout->addWidget(bar);
        auto *cancel = new QPushButton(QCoreApplication::translate("Clipboard", "Cancel"), this);
        cancel->setObjectName(u"CmdCancel"_qs);
        layout->addWidget(cancel, 0, Qt::AlignRight);
        // Cancel, Escape and the close box all reject.
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

        auto *tick = new QTimer(this);
        connect(tick, &QTimer::timeout, this, &ProgressDialog::update);
        tick->start(100);
        update();
    }

private:
    void update()
    {
        const auto tr
            = [](const char *text) { return QCoreApplication::translate("Clipboard", text); };
        const QString name = m_view.ownerName ? m_view.ownerName() : QString();
        QString text = name.isEmpty()
            ? tr("Reading the clipboard...")
            : tr("Reading the clipboard from \u201c%1\u201d...").arg(name);
        if (m_view.received) {
            text += u'\n'
                + tr("%1 so far")
                      .arg(QLocale().formattedDataSize(m_view.received(), 1,
                                                       QLocale::DataSizeTraditionalFormat));
        }
        m_label->setText(text);
    }

    const TransferView &m_view;
    QLabel *m_label = nullptr;
};

} // namespace

struct TransferWait::Shared
{
    std::mutex mutex;
    std::condition_variable changed;
    bool finished = false;
    /// The wait under way, which the finisher ends; none outside wait().
    QObject *context = nullptr;
    QEventLoop *loop = nullptr;
};

TransferWait::TransferWait()
    : m_shared(std::make_shared<Shared>())
{
}

TransferWait::~TransferWait() = default;

std::function<void()> TransferWait::finisher() const
{
    return [shared = m_shared] {
        std::lock_guard lock(shared->mutex);
        shared->finished = true;
        shared->changed.notify_all();
        // Posted under the lock, while the context lives: a context destroyed later takes
        // the posted call with it.
        if (shared->context) {
            QEventLoop *loop = shared->loop;
            QMetaObject::invokeMethod(
                shared->context, [loop] { loop->quit(); }, Qt::QueuedConnection);
        }
    };
}

TransferWait::Ended TransferWait::wait(const TransferView &view,
                                       std::chrono::milliseconds dialogDelay,
                                       std::optional<std::chrono::milliseconds> patience)
{
    if (!QCoreApplication::instance()) {
        // No events to handle: nothing but the work's end, or the patience, ends the wait.
        std::unique_lock lock(m_shared->mutex);
        const auto finished = [this] { return m_shared->finished; };
        if (!patience) {
            m_shared->changed.wait(lock, finished);
            return Ended::Finished;
        }
        return m_shared->changed.wait_for(lock, *patience, finished) ? Ended::Finished
                                                                     : Ended::OutOfPatience;
    }

    // Declared before the context, which is destroyed first and takes with it a quit that
    // the finisher posted and that has not been delivered.
    QEventLoop loop;
    QObject context;
    {
        std::lock_guard lock(m_shared->mutex);
        if (m_shared->finished)
            return Ended::Finished;
        m_shared->context = &context;
        m_shared->loop = &loop;
    }
    const auto isFinished = [this] {
        std::lock_guard lock(m_shared->mutex);
        return m_shared->finished;
    };
    // Why the loop was left, where the finisher did not leave it; none of them: the
    // application quitting, which ends every running loop.
    bool delayPassed = false;
    bool outOfPatience = false;
    bool cancelled = false;
    QTimer::singleShot(dialogDelay, &context, [&] {
        delayPassed = true;
        loop.quit();
    });
    if (patience) {
        QTimer::singleShot(*patience, &context, [&] {
            outOfPatience = true;
            loop.quit();
        });
    }
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (delayPassed && !outOfPatience && !isFinished()) {
        ProgressDialog dialog(view);
        QObject::connect(&dialog, &QDialog::rejected, &context, [&] {
            cancelled = true;
            if (view.cancel)
                view.cancel();
            loop.quit();
        });
        dialog.show();
        loop.exec();
    }
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->context = nullptr;
        m_shared->loop = nullptr;
        if (m_shared->finished)
            return Ended::Finished;
    }
    if (cancelled)
        return Ended::Cancelled;
    return outOfPatience ? Ended::OutOfPatience : Ended::Quit;
}
