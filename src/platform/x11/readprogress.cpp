// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "readprogress.h"

#include "platform/clipboard.h"
#include "platform/platform.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <fcntl.h>
#include <unistd.h>

#include <exception>
#include <new>
#include <thread>

ReadProgress::ReadProgress()
{
    if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        throw ClipboardError("cannot make a pipe");
}

ReadProgress::~ReadProgress()
{
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

void ReadProgress::cancel()
{
    if (!m_cancelled.exchange(true)) {
        const char byte = 0;
        [[maybe_unused]] const ssize_t written = ::write(m_wake[1], &byte, 1);
    }
}

void ReadProgress::setOwnerName(const QString &name)
{
    std::lock_guard lock(m_mutex);
    m_ownerName = name;
}

QString ReadProgress::ownerName() const
{
    std::lock_guard lock(m_mutex);
    return m_ownerName;
}

TransferWorker::TransferWorker()
    : m_thread([this] { run(); })
{
}

TransferWorker::~TransferWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void TransferWorker::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_quit || m_work; });
        if (!m_work)
            return;
        const std::function<void()> work = std::move(m_work);
        m_work = nullptr;
        lock.unlock();
        work();
        lock.lock();
        m_busy = false;
        m_changed.notify_all();
    }
}

void TransferWorker::start(std::function<void()> work)
{
    {
        std::lock_guard lock(m_mutex);
        m_work = std::move(work);
        m_busy = true;
    }
    m_changed.notify_all();
}

void TransferWorker::wait()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_busy; });
}

namespace {

/// The modal dialog of a long transfer: what has arrived so far, from whom, and Cancel.
class ProgressDialog final : public QDialog
{
public:
    explicit ProgressDialog(ReadProgress &progress)
        : QDialog(QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                    : QApplication::activeWindow())
        , m_progress(progress)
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
        connect(this, &QDialog::rejected, this, [this] { m_progress.cancel(); });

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
        const QString name = m_progress.ownerName();
        const QString from = name.isEmpty()
            ? tr("Reading the clipboard...")
            : tr("Reading the clipboard from \u201c%1\u201d...").arg(name);
        m_label->setText(from + u'\n'
                         + tr("%1 so far")
                               .arg(QLocale().formattedDataSize(
                                   m_progress.received, 1, QLocale::DataSizeTraditionalFormat)));
    }

    ReadProgress &m_progress;
    QLabel *m_label = nullptr;
};

void wait(ReadProgress &progress, TransferWorker &worker, const std::atomic<bool> &done,
          QEventLoop &loop, QObject &context, std::chrono::milliseconds dialogDelay)
{
    // Why the loop was left: by the worker's end, by the dialog's delay, or (neither) by the
    // application quitting, which ends every running loop.
    bool delayPassed = false;
    QTimer::singleShot(dialogDelay, &context, [&] {
        delayPassed = true;
        loop.quit();
    });
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!done && delayPassed) {
        ProgressDialog dialog(progress);
        dialog.show();
        loop.exec();
    }
    if (!done)
        progress.cancel();
    worker.wait();
}

} // namespace

void runTransfer(TransferWorker &worker, ReadProgress &progress, const std::function<void()> &work,
                 std::chrono::milliseconds dialogDelay)
{
    std::exception_ptr failure;
    try {
        // Declared before the context, which is destroyed first and takes with it a quit
        // posted by the worker and not yet delivered.
        QEventLoop loop;
        QObject context;
        std::atomic<bool> done = false;
        worker.start([&] {
            try {
                work();
            } catch (const std::bad_alloc &) {
                failure = std::make_exception_ptr(
                    ClipboardError("out of memory", ClipboardError::OutOfMemory));
            } catch (...) {
                failure = std::current_exception();
            }
            done = true;
            QMetaObject::invokeMethod(
                &context, [&loop] { loop.quit(); }, Qt::QueuedConnection);
        });
        try {
            if (QCoreApplication::instance())
                wait(progress, worker, done, loop, context, dialogDelay);
            else
                worker.wait();
        } catch (...) {
            // The work uses this frame: it must end before the frame does.
            progress.cancel();
            worker.wait();
            throw;
        }
    } catch (const std::bad_alloc &) {
        throw ClipboardError("out of memory", ClipboardError::OutOfMemory);
    }
    if (failure)
        std::rethrow_exception(failure);
    if (progress.isCancelled())
        throw ClipboardError("cancelled", ClipboardError::Cancelled);
}
