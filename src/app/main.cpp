// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "bus/bus.h"
#include "clipboardholder.h"
#include "commandline.h"
#include "fontsahead.h"
#include "hardening.h"
#include "main/frmstashbay.h"
#include "platform/art.h"
#include "platform/clipboard.h"
#include "platform/platform.h"
#include "remote.h"
#include "runtimefolder.h"
#include "signalexit.h"
#include "slots/slots.h"
#include "startstyle.h"
#include "startupplatform.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    Hardening::protectProcess();
    // The program's own holder of its clipboard text, started by itself at its end.
    if (const std::optional<int> held = runClipboardHolder(argc, argv))
        return *held;
    // A command (store, copy, print, show, --help ...) acts on the running Stashbay, or
    // prints, and opens no window; no arguments start the program.
    if (const CommandLine command = parseCommandLine(QStringList(argv, argv + argc));
        command.action != CommandLine::Start)
        return runCommand(command);

#ifdef Q_OS_WIN
    // One Stashbay a session. Here the window program is the command program too: a second
    // start shows the first one's window and ends; the first takes the session.
    if (showRunningStashbay({}) == RunningStashbay::Shown)
        return ExitOk;
#endif

    // The menu bar stays in the window as designed; a desktop's global menu would also cost a
    // D-Bus round trip at every start.
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    // On Wayland, start on XWayland unless the user chose otherwise: only there can the
    // windows stay above other programs and open at their designed places.
    if (const QByteArray chosen = startupPlatform(startupEnvironment(argc, argv));
        !chosen.isEmpty())
        qputenv("QT_QPA_PLATFORM", chosen);
    // Nothing of the program goes to disk, Qt's caches included: no shader cache under
    // ~/.cache even where a style or plugin draws with OpenGL.
    QApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
    if (!Hardening::displayUsable(argc, argv))
        return 1;
    // Qt would make a runtime folder of its own where the environment names none it takes.
    if (const QByteArray folder = RuntimeFolder::choose(); !folder.isEmpty())
        qputenv("XDG_RUNTIME_DIR", folder);
    // The font configuration is read while Qt connects to the display and sets up.
    std::jthread fonts = readFontConfigAhead();
    QApplication app(argc, argv);
    // Qt has taken its own options (-platform, -style, -display ...) out of argv.
    if (const CommandLine leftOver = checkLeftOver(QStringList(argv, argv + argc));
        leftOver.action != CommandLine::Start)
        return runCommand(leftOver);
    // Asked to end from outside (a logout, kill, Ctrl+C), the run ends as File, Exit ends it.
    SignalExit signalExit;
    // No display name on purpose: Qt on X11 appends " — <display name>" to every window
    // title, and captions must read exactly as designed. applicationDisplayName() falls
    // back to this name.
    QApplication::setApplicationName(u"Stashbay"_qs);
    QGuiApplication::setDesktopFileName(u"org.stashbay.Stashbay"_qs); // its desktop entry
    QApplication::setWindowIcon(Art::appIcon());
    QApplication::setStyle(new StartStyle(QApplication::style()));
    guardTextBoxesOnAccessibilityBus();

    if (fonts.joinable())
        fonts.join();
    // The slots live for the whole run, in memory only; the windows show them.
    Slots model;
    const auto platform = Platform::create();
    FrmStashbay window(model, *platform, nullptr, FrmStashbay::Pages::AfterFirstPaint);
    window.show();
    offerToSession(window, model);
    const int status = app.exec();
    platform->clipboard().keepAfterExit();
    signalExit.endAsSignalled();
    return status;
}
