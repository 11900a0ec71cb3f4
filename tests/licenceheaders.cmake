# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
# Checks that every source file of the tree states its licence in its first lines:
#   cmake -DROOT=<source tree> -P licenceheaders.cmake
cmake_minimum_required(VERSION 3.25)
set(patterns "")
foreach(folder src tests bench tools cmake dist/windows)
    list(APPEND patterns
        ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.py
        ${ROOT}/${folder}/*.cmake ${ROOT}/${folder}/CMakeLists.txt ${ROOT}/${folder}/*.nsi)
endforeach()
file(GLOB_RECURSE sources RELATIVE ${ROOT} ${patterns})
# The scripts without an extension: the two commands, CI's and the tools'.
file(GLOB scripts RELATIVE ${ROOT} ${ROOT}/tools/* ${ROOT}/bench/*/run ${ROOT}/dist/completions/*)
list(APPEND sources ${scripts} CMakeLists.txt run test .ci/run)
list(REMOVE_DUPLICATES sources)

set(missing "")
foreach(source IN LISTS sources)
    if(IS_DIRECTORY ${ROOT}/${source} OR source MATCHES "\\.txt$" AND NOT source MATCHES "CMakeLists")
        continue()
    endif()
    file(STRINGS ${ROOT}/${source} head LIMIT_COUNT 3)
    if(NOT head MATCHES "SPDX-License-Identifier: GPL-3\\.0-or-later")
        string(APPEND missing "\n  ${source}")
    endif()
endforeach()
list(LENGTH sources count)
if(missing)
    message(FATAL_ERROR "files without the licence's SPDX line:${missing}")
endif()
message(STATUS "${count} files state their licence")
