"""At QT_SCALE_FACTOR=2 the windows keep their designed sizes and places in logical pixels,
so in device pixels every length doubles, and the art is drawn from SVG at that size."""

import subprocess
import sys

import harness
from harness import check

binary, artifacts = sys.argv[1], sys.argv[2]


def icon_sizes(s, wid):
    """The sizes offered in a window's _NET_WM_ICON (width, height, then the pixels)."""
    text = s._run(["xprop", "-id", str(wid), "-notype", "32c", "_NET_WM_ICON"]).stdout.decode()
    values = [int(v) for v in text.split("=", 1)[1].replace(",", " ").split()] if "=" in text else []
    sizes, i = [], 0
    while i + 1 < len(values):
        width, height = values[i], values[i + 1]
        sizes.append((width, height))
        i += 2 + width * height
    return sizes


def measure(scale):
    with harness.Session(binary, artifacts, wm=True, screen="1920x1200x24",
                         env={"QT_SCALE_FACTOR": str(scale)}) as s:
        s.start()
        wid = s.find_window("Stashbay")
        main = s.geometry(wid)
        icons = icon_sizes(s, wid)
        if scale == 2:
            s.screenshot("hidpi-main-2x", wid)
        s.xdotool("windowactivate", "--sync", wid)
        s.key("alt+h")
        s.key("a")
        about_wid = s.find_window("About Stashbay")
        about = s.geometry(about_wid)
        if scale == 2:
            s.screenshot("hidpi-about-2x", about_wid)
            s.screenshot("hidpi-screen-2x")
        return main, about, icons


main1, about1, icons1 = measure(1)
main2, about2, icons2 = measure(2)

check(main1["width"] == 152 and main1["x"] == 487,
      "at 1x the client area is 152 px wide at 487 px (%s)" % main1)
for key in ("x", "y", "width", "height"):
    check(main2[key] == 2 * main1[key],
          "main window %s doubles at 2x: %d -> %d" % (key, main1[key], main2[key]))
for key in ("width", "height"):
    check(about2[key] == 2 * about1[key],
          "about box %s doubles at 2x: %d -> %d" % (key, about1[key], about2[key]))
check(max(icons2) >= (64, 64),
      "the window icon is drawn from SVG up to %s, sharp at 2x (sizes %s)" % (max(icons2), icons2))
