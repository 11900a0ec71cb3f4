# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
# Checks that every C++ file of the tree is formatted as .clang-format says:
#   cmake -DCLANG_FORMAT=<clang-format> -DROOT=<source tree> -P formatting.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT CLANG_FORMAT)
    message(FATAL_ERROR "clang-format is missing (tools/packages-test.txt names it)")
endif()
file(GLOB_RECURSE sources
    ${ROOT}/src/*.cpp ${ROOT}/src/*.h ${ROOT}/tests/*.cpp ${ROOT}/tests/*.h
    ${ROOT}/bench/*.cpp ${ROOT}/bench/*.h)
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror --style=file ${sources}
                WORKING_DIRECTORY ${ROOT}
                RESULT_VARIABLE status ERROR_VARIABLE report)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "files not formatted as .clang-format says "
                        "(clang-format -i on them mends it):\n${report}")
endif()
list(LENGTH sources count)
message(STATUS "${count} files formatted as .clang-format says")
