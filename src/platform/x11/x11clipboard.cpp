// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "x11clipboard.h"

#include "readprogress.h"
#include "x11clipboardowner.h"
#include "x11holder.h"
#include "x11reader.h"

#include <QScopeGuard>

#include <memory>
#include <new>
#include <system_error>
#include <type_traits>

namespace {

/// How long the end waits for the last of the program's text to be encoded as it is served.
constexpr std::chrono::seconds kEncodingAtEnd(10);

} // namespace

X11Clipboard::X11Clipboard(std::chrono::milliseconds patience)
    : m_patience(patience)
    , m_answers(std::make_unique<QObject>())
{
    // Started now, so that the first read does not wait for it; where it cannot be, the
    // first read tries again.
    try {
        m_worker = std::make_unique<TransferWorker>();
    } catch (const std::exception &) {
    }
}

X11Clipboard::~X11Clipboard()
{
    QObject::disconnect(m_selectionOwnerGone);
    // The owner's worker, which posts to m_answers, ends first.
    m_owner.reset();
}

X11ClipboardOwner &X11Clipboard::owner()
{
    if (!m_owner) {
        m_owner = std::make_unique<X11ClipboardOwner>();
        m_owner->whenSelectionAsked([this](uint64_t generation) {
            QMetaObject::invokeMethod(
                m_answers.get(), [this, generation] { answerSelection(generation); },
                Qt::QueuedConnection);
        });
    }
    return *m_owner;
}

void X11Clipboard::offerSelection(QObject *owner, std::function<SharedText()> selected)
{
    if (owner != m_selectionOwner) {
        QObject::disconnect(m_selectionOwnerGone);
        m_selectionOwnerGone = QObject::connect(owner, &QObject::destroyed, m_answers.get(),
                                                [this, owner] { withdrawSelection(owner); });
        m_selectionOwner = owner;
    }
    m_selected = std::move(selected);
    try {
        this->owner().offerSelection();
    } catch (const ClipboardError &) {
        // No X server to offer it to: nobody can ask for it either.
    }
}

void X11Clipboard::withdrawSelection(const QObject *owner)
{
    if (!owner || owner != m_selectionOwner)
        return;
    QObject::disconnect(m_selectionOwnerGone);
    m_selectionOwner = nullptr;
    m_selected = nullptr;
    if (m_owner)
        m_owner->withdrawSelection();
}

void X11Clipboard::answerSelection(uint64_t generation)
{
    if (!m_owner)
        return;
    std::optional<SharedText> text;
    // A copy: what makes the text may offer another selection meanwhile.
    if (const std::function<SharedText()> selected = m_selected) {
        try {
            text = selected();
            // Room for its UTF-8 at worst, as a copy to the clipboard asks first.
            const QByteArray room(3 * text->size(), Qt::Uninitialized);
        } catch (const std::bad_alloc &) {
            text.reset();
        }
    }
    // An answer for a selection that has changed since is dropped there.
    m_owner->answerSelection(generation, std::move(text));
}

QString X11Clipboard::selectionText()
{
    // Our own selection needs no trip through the X server.
    if (m_selected && m_owner && m_owner->ownsSelection()) {
        try {
            return m_selected().toString();
        } catch (const std::bad_alloc &) {
            throw ClipboardError("out of memory", ClipboardError::OutOfMemory);
        }
    }
    QString text;
    readFromOwner([&](X11Reader::Link &link, ReadProgress &progress) {
        text
            = X11Reader::text(link, progress, m_patience, X11Reader::Selection::Primary).toString();
    });
    return text;
}

std::optional<QString> X11Clipboard::droppedText()
{
    QString text;
    readFromOwner([&](X11Reader::Link &link, ReadProgress &progress) {
        text = X11Reader::text(link, progress, m_patience, X11Reader::Selection::Drop).toString();
    });
    return text;
}

template<typename Text> Text X11Clipboard::clipboardText()
{
    // Our own text needs no trip through the X server. Where it is not one string already
    // (a selection in slices, or its UTF-8 once encoded), it is made whole on the read's
    // thread, while the windows go on.
    if (m_owner) {
        if (std::optional<QString> mine = m_owner->wholeText())
            return Text(*mine);
        if (m_reading) {
            if (std::optional<QString> mine = m_owner->text())
                return Text(*mine);
        }
    }
    Text text;
    readFromOwner([&](X11Reader::Link &link, ReadProgress &progress) {
        if (std::optional<QString> mine = m_owner ? m_owner->text() : std::nullopt) {
            text = Text(*mine);
        } else if constexpr (std::is_same_v<Text, QString>) {
            text = X11Reader::text(link, progress, m_patience).toString();
        } else {
            text = X11Reader::text(link, progress, m_patience);
        }
    });
    return text;
}

QString X11Clipboard::text()
{
    return clipboardText<QString>();
}

CompactText X11Clipboard::compactText()
{
    return clipboardText<CompactText>();
}

bool X11Clipboard::hasText()
{
    // Our own empty text, put there by copying an empty slot, offers nothing to paste. A
    // large one is not made again only to be asked this.
    if (m_owner) {
        if (std::optional<bool> mine = m_owner->hasText())
            return *mine;
    }
    bool offered = false;
    readFromOwner([&](X11Reader::Link &link, ReadProgress &progress) {
        offered = X11Reader::offersText(link, progress, m_patience);
    });
    return offered;
}

void X11Clipboard::readFromOwner(const std::function<void(X11Reader::Link &, ReadProgress &)> &read)
{
    // The windows keep handling events during a read, and none of them may start another.
    if (m_reading)
        throw ClipboardError("the clipboard is being read");
    m_reading = true;
    const auto done = qScopeGuard([this] { m_reading = false; });
    if (!m_worker) {
        try {
            m_worker = std::make_unique<TransferWorker>();
        } catch (const std::bad_alloc &) {
            throw ClipboardError("out of memory", ClipboardError::OutOfMemory);
        } catch (const std::system_error &) {
            throw ClipboardError("cannot start a thread");
        }
    }
    ReadProgress progress;
    runTransfer(*m_worker, progress, [&] { read(m_link, progress); });
}

void X11Clipboard::clear()
{
    try {
        owner().clear();
    } catch (const std::bad_alloc &) {
        throw ClipboardError("out of memory", ClipboardError::OutOfMemory);
    }
}

void X11Clipboard::setText(const QString &text)
{
    clearAndSetShared(text);
}

void X11Clipboard::clearAndSetText(const QString &text)
{
    clearAndSetShared(text);
}

void X11Clipboard::clearAndSetShared(const SharedText &text)
{
    // Taking the clipboard replaces all that another program offered on it.
    try {
        owner().own(text);
    } catch (const std::bad_alloc &) {
        throw ClipboardError("out of memory", ClipboardError::OutOfMemory);
    }
}

void X11Clipboard::clearAndSetCompact(const CompactText &text)
{
    if (!text.isLatin1())
        return clearAndSetShared(text.toString());
    try {
        owner().own(text.toUtf8());
    } catch (const std::bad_alloc &) {
        throw ClipboardError("out of memory", ClipboardError::OutOfMemory);
    }
}

void X11Clipboard::keepAfterExit()
{
    // Never throws: the program is ending, and the text is all that may be lost.
    try {
        if (!m_owner)
            return;
        // The UTF-8 that is served already, whatever memory is left: making the text again
        // for the hand-over could cost three times its size.
        const std::optional<QList<QByteArray>> mine = m_owner->utf8(kEncodingAtEnd);
        // No clipboard manager took it: a process of our own keeps serving it.
        if (mine && !m_owner->saveToManager() && startClipboardHolder(*mine))
            m_owner->waitUntilLost(std::chrono::seconds(5));
        // A program still reading the text gets all of it, unless it stalls.
        m_owner->waitForTransfers(kTransfersAtEnd);
    } catch (...) {
    }
}
