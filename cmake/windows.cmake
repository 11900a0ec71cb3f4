# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
# The Windows program's own resources (its icon, version and manifest) and, where Qt is
# static, the Qt plugins linked into it.
# The program file's icon: the SVG at the sizes Windows shows a program's icon at, up to
# Explorer's largest.
set(STASHBAY_ICO ${PROJECT_BINARY_DIR}/dist/windows/stashbay.ico)
add_custom_command(OUTPUT ${STASHBAY_ICO}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/dist/windows
    COMMAND ${STASHBAY_DRAW} --ico ${STASHBAY_ICO} ${PROJECT_SOURCE_DIR}/resources/stashbay.svg
            16 20 24 32 40 48 64 256
    DEPENDS ${STASHBAY_DRAW_DEPENDS} ${PROJECT_SOURCE_DIR}/resources/stashbay.svg
    COMMENT "Drawing stashbay.ico")
add_custom_target(stashbay_ico DEPENDS ${STASHBAY_ICO})

set(STASHBAY_COPYRIGHT "Copyright (c) 2026 The Stashbay developers")
set(STASHBAY_MANIFEST ${PROJECT_BINARY_DIR}/dist/windows/stashbay.manifest)
configure_file(${PROJECT_SOURCE_DIR}/dist/windows/stashbay.manifest.in ${STASHBAY_MANIFEST} @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/dist/windows/stashbay.rc.in
               ${PROJECT_BINARY_DIR}/dist/windows/stashbay.rc @ONLY)
target_sources(stashbay PRIVATE ${PROJECT_BINARY_DIR}/dist/windows/stashbay.rc)
set_source_files_properties(${PROJECT_BINARY_DIR}/dist/windows/stashbay.rc PROPERTIES
    OBJECT_DEPENDS "${STASHBAY_ICO};${STASHBAY_MANIFEST}")
add_dependencies(stashbay stashbay_ico)
if(MSVC)
    # The manifest is the resource file's; the linker would add a second one.
    target_link_options(stashbay PRIVATE /MANIFEST:NO)
endif()

if(STASHBAY_QT_STATIC)
    # The Windows platform and the desktop's style; no image format plugin, since all the
    # program's art is drawn into it (src/platform/drawnart.h) and Qt reads PNG by itself.
    qt_import_plugins(stashbay
        INCLUDE Qt6::QWindowsIntegrationPlugin Qt6::QWindowsVistaStylePlugin
        EXCLUDE_BY_TYPE imageformats)
endif()
