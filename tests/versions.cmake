# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
# Checks that every file that states the program's version by hand states the project's:
#   cmake -DROOT=<source tree> -DVERSION=<project version> -P versions.cmake
cmake_minimum_required(VERSION 3.25)
string(REPLACE "." "\\." version "${VERSION}")
# file, then a regular expression its text must match
set(expected
    dist/stashbay.1 "^\\.TH STASHBAY 1 \"[^\"]*\" \"Stashbay ${version}\""
    dist/changelog "^stashbay \\(${version}\\) "
    debian/changelog "^stashbay \\(${version}-[0-9]+\\) "
    dist/org.stashbay.Stashbay.metainfo.xml "<releases>[ \n]*<release version=\"${version}\""
    README.md "stashbay-${version}-setup\\.exe")
set(wrong "")
while(expected)
    list(POP_FRONT expected file pattern)
    file(READ ${ROOT}/${file} text)
    if(NOT text MATCHES "${pattern}")
        string(APPEND wrong "\n  ${file} does not name version ${VERSION}")
    endif()
endwhile()
if(wrong)
    message(FATAL_ERROR "the version stated by hand differs:${wrong}")
endif()
