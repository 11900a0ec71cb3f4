# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
# What the tools share, sourced by them: . "$(dirname "$0")/common.sh"

# log <words>...: one line on standard error, named after the tool.
log() { echo "${0##*/}: $*" >&2; }

# start_xvfb <screen> <folder>: a private X server on a free display number, which Xvfb
# picks itself and writes to a pipe in <folder>; sets DISPLAY and xvfb_pid. End it with
# `kill "$xvfb_pid"` (SIGTERM), so that it removes its socket and lock file.
start_xvfb() {
    mkfifo "$2/display"
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$2/display" >/dev/null 2>&1 &
    xvfb_pid=$!
    local number
    read -r number <"$2/display"
    export DISPLAY=":$number"
}
