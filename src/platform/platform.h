#pragma once

#include <QCursor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QRect>
#include <QString>

#include <memory>

class Clipboard;
class QWidget;

/// Everything the windows take from the system. The base class is the portable
/// Qt implementation; a backend overrides only what differs, and tests hand in
/// their own.
class Platform
{
public:
    enum MsgStyle { MsgOk = 0, MsgExclamation = 48 };

    Platform();
    virtual ~Platform();
    Platform(const Platform &) = delete;
    Platform &operator=(const Platform &) = delete;

    /// The backend for this system.
    static std::unique_ptr<Platform> create();

    /// The system clipboard in text format.
    virtual Clipboard &clipboard();

    /// Keeps `window` above all windows that are not topmost. Call before the first show.
    virtual void makeTopmost(QWidget *window);

    /// The desktop work area (the screen less docked bars) in pixels.
    virtual QRect workArea(const QWidget *window) const;

    /// A modal message box with an OK button: style MsgOk or MsgExclamation.
    /// An empty title shows the application's title.
    virtual void msgBox(const QString &prompt, int style = MsgOk, const QString &title = {});

    /// The application's title, "Stashbay".
    static QString appTitle();
    /// The face a window is designed in, or one of the same metrics where this system
    /// lacks it (the desktop's face when it has neither).
    static QFont designFont(const QString &face, qreal points, bool bold = false);
    /// Two overlapping clipboards.
    static QIcon appIcon();
    /// The pointing hand, 32 by 32 with its hot spot at the finger's tip (13, 8).
    static QCursor handCursor();
    /// An SVG resource drawn at `size` device-independent pixels for a device pixel `ratio`.
    static QPixmap renderSvg(const QString &resource, QSize size, qreal ratio);
    /// A window icon drawn from an SVG resource at the sizes window icons are shown at.
    static QIcon windowIcon(const QString &resource);

private:
    std::unique_ptr<Clipboard> m_clipboard;
};
