# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
# Checks that no program or shared library of the build looks for libraries in the folder the
# user stands in: every RPATH and RUNPATH entry is an absolute folder or starts at $ORIGIN (an
# empty or relative entry is taken from the current folder, where any file would be loaded).
#   cmake -DREADELF=<readelf> -DFILES=<file;file...> -P searchpaths.cmake
cmake_minimum_required(VERSION 3.25)
set(faults "")
foreach(file IN LISTS FILES)
    if(NOT EXISTS ${file})
        string(APPEND faults "\n  ${file}: not built")
        continue()
    endif()
    execute_process(COMMAND ${READELF} -d ${file} OUTPUT_VARIABLE dynamic
                    RESULT_VARIABLE status ERROR_VARIABLE error)
    if(NOT status EQUAL 0)
        string(APPEND faults "\n  ${file}: readelf -d failed: ${error}")
        continue()
    endif()
    string(REGEX MATCHALL "\\((RPATH|RUNPATH)\\)[^[]*\\[[^]\n]*\\]" entries "${dynamic}")
    foreach(entry IN LISTS entries)
        string(REGEX REPLACE "^\\(([A-Z]+)\\).*$" "\\1" kind "${entry}")
        string(REGEX REPLACE "^[^[]*\\[(.*)\\]$" "\\1" value "${entry}")
        # Split on ':' keeping empty pieces, which CMake's lists would drop at the ends.
        string(REPLACE ":" ";<>" pieces "<>${value}")
        set(bad "")
        foreach(piece IN LISTS pieces)
            string(REGEX REPLACE "^<>" "" folder "${piece}")
            if(NOT folder MATCHES "^(/|\\$ORIGIN|\\$\\{ORIGIN\\})")
                string(APPEND bad " '${folder}'")
            endif()
        endforeach()
        if(bad)
            string(APPEND faults "\n  ${file}: ${kind} [${value}] has the entries${bad}")
        endif()
    endforeach()
endforeach()
list(LENGTH FILES count)
if(faults)
    message(FATAL_ERROR "Library search paths that start at the current folder:${faults}")
endif()
message(STATUS "${count} programs and libraries, none searching the current folder")
