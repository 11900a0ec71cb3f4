#include "x11clipboard.h"

#include "transfer.h"
#include "x11reader.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScopeGuard>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

struct FreeDeleter
{
    void operator()(void *p) const { std::free(p); }
};
template<typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

} // namespace

X11Clipboard::X11Clipboard(std::chrono::milliseconds patience)
    : m_patience(patience)
{
}

QString X11Clipboard::text()
{
    // Qt answers from its own data without asking X; asking X would wait for ourselves.
    if (const QClipboard *qt = QGuiApplication::clipboard(); qt && qt->ownsClipboard())
        return QtClipboard::text();
    QString text;
    readFromOwner([&](Transfer &transfer) { text = X11Reader::text(transfer, m_patience); });
    return text;
}

bool X11Clipboard::hasText()
{
    if (const QClipboard *qt = QGuiApplication::clipboard(); qt && qt->ownsClipboard())
        return QtClipboard::hasText();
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

void X11Clipboard::setText(const QString &text)
{
    const QClipboard *qt = QGuiApplication::clipboard();
    const bool ownedBefore = qt && qt->ownsClipboard();
    const xcb_window_t before = qtSideOwner();
    QtClipboard::setText(text); // a lack of memory in it is a ClipboardError
    // Qt only warns when the X server refuses it the clipboard (an older time stamp than
    // the present owner's); the text then never reached the clipboard.
    const xcb_window_t after = qtSideOwner();
    if (after == XCB_NONE || (after == before && !ownedBefore))
        throw ClipboardError("the program could not take the clipboard");
}

uint32_t X11Clipboard::qtSideOwner()
{
    // A round trip on Qt's own connection is safe: only events are read by Qt's event
    // thread, replies come back to the caller. It saves a connection of our own.
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c)
        throw ClipboardError("no connection to the X server");
    if (m_clipboardAtom == XCB_NONE) {
        Reply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 9, "CLIPBOARD"), nullptr));
        if (!reply)
            throw ClipboardError("cannot name the clipboard");
        m_clipboardAtom = reply->atom;
    }
    Reply<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, m_clipboardAtom), nullptr));
    if (!reply)
        throw ClipboardError("cannot ask for the clipboard's owner");
    return reply->owner;
}
