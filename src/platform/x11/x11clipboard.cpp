#include "x11clipboard.h"

#include "transfer.h"
#include "x11clipboardowner.h"
#include "x11reader.h"

#include <QScopeGuard>

#include <memory>
#include <new>

namespace {

/// How long the end waits for the last of the program's text to be encoded as it is served.
constexpr std::chrono::seconds kEncodingAtEnd(10);

} // namespace

X11Clipboard::X11Clipboard(std::chrono::milliseconds patience)
    : m_patience(patience)
{
}

X11Clipboard::~X11Clipboard() = default;

X11ClipboardOwner &X11Clipboard::owner()
{
    if (!m_owner)
        m_owner = std::make_unique<X11ClipboardOwner>();
    return *m_owner;
}

QString X11Clipboard::text()
{
    // Our own text needs no trip through the X server.
    if (m_owner) {
        if (std::optional<QString> mine = m_owner->text())
            return *mine;
    }
    QString text;
    readFromOwner([&](Transfer &transfer) { text = X11Reader::text(transfer, m_patience); });
    return text;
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
    readFromOwner(
        [&](Transfer &transfer) { offered = X11Reader::offersText(transfer, m_patience); });
    return offered;
}

void X11Clipboard::readFromOwner(const std::function<void(Transfer &)> &read)
{
    // The windows keep handling events during a read, and none of them may start another.
    if (m_reading)
        throw ClipboardError("the clipboard is being read");
    m_reading = true;
    const auto done = qScopeGuard([this] { m_reading = false; });
    Transfer transfer;
    runTransfer(transfer, [&] { read(transfer); });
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
    try {
        owner().own(text);
    } catch (const std::bad_alloc &) {
        throw ClipboardError("out of memory", ClipboardError::OutOfMemory);
    }
}

void X11Clipboard::clearAndSetText(const QString &text)
{
    // Taking the clipboard replaces all that another program offered on it.
    setText(text);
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
