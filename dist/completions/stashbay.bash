# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
# Completion of stashbay's commands, slot numbers and options in bash (bash-completion loads
# it from its completions folder the first time stashbay is completed).
_stashbay()
{
    local current=${COMP_WORDS[COMP_CWORD]}
    local slots="1 2 3 4 5 6 7 8 9 10 11 12 13 14 15"
    local offered="" options=""
    if [ "$COMP_CWORD" -eq 1 ]; then
        offered="store copy print put show menu"
        options="--help --version"
    else
        case ${COMP_WORDS[1]} in
        store | copy | print)
            [ "$COMP_CWORD" -eq 2 ] && offered=$slots
            ;;
        put)
            # A slot number and --replace, in either order.
            local i slot=0 replace=0
            for ((i = 2; i < COMP_CWORD; i++)); do
                if [ "${COMP_WORDS[i]}" = --replace ]; then
                    replace=1
                else
                    slot=1
                fi
            done
            [ "$slot" -eq 1 ] || offered=$slots
            [ "$replace" -eq 1 ] || options=--replace
            ;;
        esac
    fi
    # Options once an option is begun, as the other shells offer them.
    [[ $current == -* ]] && offered=$options
    mapfile -t COMPREPLY < <(compgen -W "$offered" -- "$current")
}
complete -F _stashbay stashbay
