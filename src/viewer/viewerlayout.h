// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

/// The viewer's geometry rules. Sizes are the window's outer size (frame, caption and menu
/// bar included) in twips; control positions are in twips within their containers.
namespace ViewerLayout {

/// The client area (below the menu bar) that the viewer opens with.
inline constexpr QSize kOpeningClient {4335, 3465};
/// The outer sizes that Default and Enlarge set.
inline constexpr QSize kDefaultOuter {4455, 4110};
inline constexpr QSize kEnlargedOuter {8000, 5600};

/// The frame the viewer was designed in: borders, caption bar and menu bar around the client
/// area. The layout's margins and the Default size hold for that frame only, so the layout
/// and Default see the window as that frame would draw it, whatever the window manager
/// really draws: its designed outer size. Enlarge and the centring, which are about the
/// window on the screen, take the frame the window really has.
inline constexpr QSize kDesignFrame {120, 645};
inline constexpr QSize designOuter(QSize client)
{
    return client + kDesignFrame;
}
inline constexpr QSize clientFor(QSize designOuter)
{
    return designOuter - kDesignFrame;
}
static_assert(designOuter(kOpeningClient) == kDefaultOuter,
              "Default gives the viewer its opening size");

/// Design rectangles, in their containers' client areas.
inline constexpr QRect kToolBar {0, 0, 4335, 460};
inline constexpr QRect kClipExit {20, 0, 600, 375};
inline constexpr QRect kClip {620, 0, 420, 375};
inline constexpr QRect kUpdate {2470, 0, 900, 375};
inline constexpr QRect kAdd {3370, 0, 900, 375};
inline constexpr QRect kText {0, 420, 4335, 2800};
inline constexpr QRect kStatus {0, 3270, 4335, 200};
inline constexpr QRect kGrip {4145, 0, 260, 260};

/// What one run of the layout sets. The steps run in order (text box width, its height,
/// every Add New left, every Update left, the grip's left) and stop at the first refused
/// one: `steps` says how many were taken, and only those values apply.
struct Layout
{
    int steps = 0;
    int textWidth = 0;
    int textHeight = 0;
    int addLeft = 0;
    int updateLeft = 0;
    int gripLeft = 0;

    static constexpr int kAllSteps = 5;
    bool refused() const { return steps < kAllSteps; }
    bool operator==(const Layout &) const = default;
};

/// The layout for an outer size. A negative text box width or height is refused.
Layout layoutFor(QSize outer);

/// Where Enlarge and Default put the window's top left corner, in screen twips: centred in
/// the work area (pixels, Win32 style: right and bottom are exclusive), each twips value
/// rounded half to even, the offsets halved with truncation toward zero.
QPoint centredIn(const QRect &workAreaPixels, double twipsPerPixelX, double twipsPerPixelY,
                 QSize outer);

/// The Window menu as it opens: Default by the designed outer size, Enlarge by the size of
/// the window on the screen, frame included.
struct WindowMenu
{
    bool enlarge = false;
    bool defaultSize = false;
    bool operator==(const WindowMenu &) const = default;
};
WindowMenu windowMenuFor(QSize designOuter, QSize windowOuter);

/// Whole pixels for a size set in twips: rounded up, so that the size read back is never
/// below the size set.
int pixelsForSize(int twips, double twipsPerPixel);

} // namespace ViewerLayout
