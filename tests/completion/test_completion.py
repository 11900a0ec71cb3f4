# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
"""The shell completions in dist/completions, run by each shell as it runs them for a user,
from the folder and under the name the package installs them by: bash through
bash-completion's loader, zsh through compinit and a Tab typed at its prompt (in tmux), fish
through its own `complete -C`. Each case is a command line before the cursor and the words
offered for it: the commands, slot numbers 1 to 15 after store, copy, print and put, --replace
for put alone, the options once a dash is typed, and nothing where a command is complete.
argv[1] is the dist/completions folder."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

SLOTS = [str(n) for n in range(1, 16)]
COMMANDS = ["store", "copy", "print", "put", "show", "menu"]
CASES = [
    ("stashbay ", COMMANDS),
    ("stashbay pu", ["put"]),
    ("stashbay s", ["store", "show"]),
    ("stashbay --", ["--help", "--version"]),
    ("stashbay store ", SLOTS),
    ("stashbay copy 1", ["1", "10", "11", "12", "13", "14", "15"]),
    ("stashbay print 9", ["9"]),
    ("stashbay print 4 ", []),
    ("stashbay show ", []),
    ("stashbay m", ["menu"]),
    ("stashbay menu ", []),
    ("stashbay put ", SLOTS),
    ("stashbay put --", ["--replace"]),
    ("stashbay put 3 --r", ["--replace"]),
    ("stashbay put --replace ", SLOTS),
    ("stashbay put 3 --replace ", []),
    ("stashbay paste ", []),
]

failures = 0


def check(shell, line, got, wanted):
    global failures
    if sorted(got) == sorted(wanted):
        print("ok: %s: %r offers %s" % (shell, line, " ".join(wanted) or "nothing"), flush=True)
    else:
        failures += 1
        print("FAIL: %s: %r offers %r, not %r" % (shell, line, sorted(got), sorted(wanted)),
              flush=True)


def bash(folder, tmp):
    # bash-completion loads a command's completion from <user dir>/completions/<command>.
    user = os.path.join(tmp, "bash-completion")
    os.makedirs(os.path.join(user, "completions"))
    shutil.copy(os.path.join(folder, "stashbay.bash"), os.path.join(user, "completions",
                                                                     "stashbay"))
    script = """
source /usr/share/bash-completion/bash_completion
__load_completion stashbay || exit 3
read -r -a COMP_WORDS <<<"$LINE"
[[ $LINE == *" " ]] && COMP_WORDS+=("")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
COMP_LINE=$LINE
COMP_POINT=${#LINE}
$(complete -p stashbay | sed -n 's/.*-F \\([^ ]*\\) .*/\\1/p') stashbay "${COMP_WORDS[COMP_CWORD]}" \\
    "${COMP_WORDS[COMP_CWORD-1]}"
printf '%s\\n' "${COMPREPLY[@]}"
"""
    for line, wanted in CASES:
        env = dict(os.environ, BASH_COMPLETION_USER_DIR=user, LINE=line)
        r = subprocess.run(["bash", "--norc", "--noprofile", "-c", script], env=env,
                           capture_output=True, text=True, timeout=20)
        got = [w for w in r.stdout.split("\n") if w] if r.returncode == 0 else ["status %d: %s"
                                                                              % (r.returncode,
                                                                                 r.stderr)]
        check("bash", line, got, wanted)


def fish(folder, tmp):
    # fish loads a command's completion from a folder on $fish_complete_path, by its name.
    completions = os.path.join(tmp, "fish")
    os.makedirs(completions)
    shutil.copy(os.path.join(folder, "stashbay.fish"), completions)
    # ... for a command that is there to run: a stand-in on PATH.
    programs = os.path.join(tmp, "bin")
    os.makedirs(programs)
    with open(os.path.join(programs, "stashbay"), "w") as stand_in:
        stand_in.write("#!/bin/sh\n")
    os.chmod(os.path.join(programs, "stashbay"), 0o755)
    for line, wanted in CASES:
        script = "set -p fish_complete_path %s; complete -C %s" % (
            completions, "'" + line.replace("'", "\\'") + "'")
        env = dict(os.environ, HOME=tmp, XDG_CONFIG_HOME=tmp, XDG_DATA_HOME=tmp,
                   PATH=programs + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin"))
        r = subprocess.run(["fish", "--no-config", "-c", script], env=env, capture_output=True,
                           text=True, timeout=20)
        got = [w.split("\t")[0] for w in r.stdout.split("\n") if w]
        check("fish", line, got, wanted)


class Tmux:
    """An interactive zsh in a tmux session of its own, typed at as a user types."""

    def __init__(self, tmp, fpath):
        self.socket = os.path.join(tmp, "tmux")
        self.run("new-session", "-d", "-x", "200", "-y", "50", "zsh -f")
        self.type_line("PROMPT='> '; fpath=(%s $fpath); autoload -Uz compinit; "
                       "compinit -u -D; zstyle ':completion:*' verbose no; clear" % fpath)
        self.wait_for(lambda screen: screen.strip() == ">", "zsh's prompt")

    def run(self, *args):
        return subprocess.run(["tmux", "-S", self.socket] + list(args), capture_output=True,
                              text=True, timeout=20).stdout

    def type_line(self, text):
        self.run("send-keys", "-l", text)
        self.run("send-keys", "Enter")

    def screen(self):
        return self.run("capture-pane", "-p")

    def wait_for(self, predicate, what, timeout=10):
        deadline = time.monotonic() + timeout
        while True:
            screen = self.screen()
            if predicate(screen):
                return screen
            if time.monotonic() > deadline:
                raise RuntimeError("zsh: no %s on the screen:\n%s" % (what, screen))
            time.sleep(0.05)

    def complete(self, line):
        """The words zsh offers for `line`: the one it completes on the line, or those it
        lists below it."""
        self.run("send-keys", "-l", line)
        self.wait_for(lambda screen: screen.rstrip().endswith(line.rstrip()), "typed line")
        self.run("send-keys", "Tab")
        # zsh answers a Tab by completing the line, listing below it, or ringing the bell;
        # a mark typed after the Tab shows once it has done all of that.
        self.run("send-keys", "-l", "#")
        screen = self.wait_for(lambda s: "#" in s, "mark after the Tab")
        self.run("send-keys", "C-c")
        self.wait_for(lambda s: s.rstrip().split("\n")[-1] == ">", "fresh prompt")
        self.type_line("clear")
        self.wait_for(lambda s: s.strip() == ">", "prompt after clear")
        lines = [l for l in screen.split("\n") if l.strip()]
        typed = [l for l in lines if l.startswith("> ")][-1]
        listed = lines[lines.index(typed) + 1:]
        typed = typed[2:].rstrip("#")
        if listed:
            return [w for l in listed for w in l.split()]
        if typed == line:
            return []
        # Completed in place: the word under the cursor as it now stands.
        return [typed.rstrip().split(" ")[-1]]

    def close(self):
        self.run("kill-server")


def zsh(folder, tmp):
    fpath = os.path.join(tmp, "zsh")
    os.makedirs(fpath)
    shutil.copy(os.path.join(folder, "_stashbay"), fpath)
    terminal = Tmux(tmp, fpath)
    try:
        for line, wanted in CASES:
            check("zsh", line, terminal.complete(line), wanted)
    finally:
        terminal.close()


def main():
    folder = os.path.abspath(sys.argv[1])
    tmp = tempfile.mkdtemp(prefix="stashbay-completion-")
    try:
        for shell, run in (("bash", bash), ("fish", fish), ("zsh", zsh)):
            if shutil.which(shell) is None:
                print("FAIL: %s is not installed (tools/packages-test.txt)" % shell)
                sys.exit(1)
            run(folder, tmp)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
