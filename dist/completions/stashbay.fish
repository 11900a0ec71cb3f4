# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
# Completion of stashbay's commands, slot numbers and options in fish.
complete -c stashbay -f
complete -c stashbay -n __fish_use_subcommand -s h -l help -d "Show the help"
complete -c stashbay -n __fish_use_subcommand -s v -l version -d "Show the version"
complete -c stashbay -n __fish_use_subcommand -a store -d "Store the clipboard's text in slot N"
complete -c stashbay -n __fish_use_subcommand -a copy -d "Put slot N's text on the clipboard"
complete -c stashbay -n __fish_use_subcommand -a print -d "Write slot N's text to standard output"
complete -c stashbay -n __fish_use_subcommand -a put -d "Store standard input in slot N"
complete -c stashbay -n __fish_use_subcommand -a show -d "Raise and activate Stashbay's window"
complete -c stashbay -n __fish_use_subcommand -a menu -d "Open a menu of the slots at the mouse pointer"
# One slot number after store, copy, print and put; --replace after put.
function __stashbay_wants_slot
    set -l words (commandline -opc)
    test (count $words) -ge 2; or return 1
    contains -- $words[2] store copy print put; or return 1
    for word in $words[3..-1]
        test "$word" = --replace; or return 1
    end
end
complete -c stashbay -n __stashbay_wants_slot -a "(seq 1 15)" -d "Slot"
complete -c stashbay -n "__fish_seen_subcommand_from put; and not __fish_contains_opt replace" -l replace -d "Replace a slot in use without asking"
