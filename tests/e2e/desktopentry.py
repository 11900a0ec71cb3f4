# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
"""What a desktop reads from Stashbay's desktop entry to match a running window to it."""

import configparser
import os
import re

from harness import check

SOURCE_ENTRY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "dist",
                            "org.stashbay.Stashbay.desktop")


def read(path):
    """The [Desktop Entry] group of the entry at path."""
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str  # keys are case-sensitive
    entry.read(path, encoding="utf-8")
    return entry["Desktop Entry"]


def check_window_matches(session, wid, path):
    """Task bars, docks and overviews find a window's entry by its WM_CLASS class, which must
    be the entry's StartupWMClass (the entry's own name serves Wayland's app id, which the
    program sets from the same name)."""
    section = read(path)
    wm_class = session._run(["xprop", "-id", str(wid), "WM_CLASS"]).stdout.decode()
    names = re.findall(r'"([^"]*)"', wm_class)
    check(len(names) == 2, "the window has a WM_CLASS instance and class (%s)" % wm_class.strip())
    check(names[1] == section.get("StartupWMClass"),
          "the window's WM_CLASS class %r is its entry's StartupWMClass %r"
          % (names[1], section.get("StartupWMClass")))
