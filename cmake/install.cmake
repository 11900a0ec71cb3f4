# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stashbay developers
# Installation and packages: the program in bin/ and, on freedesktop systems, its desktop
# entry, AppStream metadata, icon (scalable and in PNG sizes), manual page, D-Bus interface
# description, copyright and changelog; `cpack` makes a .deb (a .zip on Windows, see README.md).
include(GNUInstallDirs)

set(STASHBAY_APP_ID org.stashbay.Stashbay)

# The command program and the window program it starts, side by side (one program where
# they are one).
set(programs stashbay ${STASHBAY_WINDOW_TARGET})
list(REMOVE_DUPLICATES programs)
install(TARGETS ${programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(WIN32 AND NOT STASHBAY_QT_STATIC)
    # Runs windeployqt at install time: the Qt libraries and plugins go beside the program,
    # so the install tree (and the zip CPack makes of it) runs on any Windows machine. A
    # static Qt is in the program itself (cmake/windows.cmake).
    qt_generate_deploy_app_script(TARGET stashbay FILENAME_VARIABLE stashbay_deploy_script)
    install(SCRIPT ${stashbay_deploy_script})
endif()

if(UNIX AND NOT APPLE)
    install(FILES ${PROJECT_SOURCE_DIR}/dist/${STASHBAY_APP_ID}.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${PROJECT_SOURCE_DIR}/dist/${STASHBAY_APP_ID}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/stashbay.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
            RENAME ${STASHBAY_APP_ID}.svg)
    install(FILES ${PROJECT_SOURCE_DIR}/dist/${STASHBAY_APP_ID}.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/dbus-1/interfaces)
    # What Debian's lintian is to take as designed in the package (debian/ has its own).
    install(FILES ${PROJECT_SOURCE_DIR}/dist/lintian-overrides
            DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME stashbay)
    # The commands' completions, where each shell looks for a command's own.
    install(FILES ${PROJECT_SOURCE_DIR}/dist/completions/stashbay.bash
            DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME stashbay)
    install(FILES ${PROJECT_SOURCE_DIR}/dist/completions/_stashbay
            DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
    install(FILES ${PROJECT_SOURCE_DIR}/dist/completions/stashbay.fish
            DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
    # The manual page and the changelog go compressed, as Debian's policy asks: gzip -9,
    # without a name or time stamp inside, so that every build makes the same bytes.
    find_program(STASHBAY_GZIP gzip REQUIRED)
    set(compressed "")
    foreach(file stashbay.1 stashbay-window.1 changelog)
        add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/dist/${file}.gz
            COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/dist
            COMMAND ${STASHBAY_GZIP} -9nc ${PROJECT_SOURCE_DIR}/dist/${file}
                    > ${PROJECT_BINARY_DIR}/dist/${file}.gz
            DEPENDS ${PROJECT_SOURCE_DIR}/dist/${file} VERBATIM)
        list(APPEND compressed ${PROJECT_BINARY_DIR}/dist/${file}.gz)
    endforeach()
    # The icon also as PNG files, for the panels and docks that draw no SVG, at the sizes they
    # ask an icon theme for, drawn from the SVG while the program is built.
    set(icons "")
    foreach(side 16 22 24 32 48 64 128 256)
        set(folder ${PROJECT_BINARY_DIR}/icons/${side}x${side})
        add_custom_command(OUTPUT ${folder}/${STASHBAY_APP_ID}.png
            COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
            COMMAND ${STASHBAY_DRAW} --png ${folder}/${STASHBAY_APP_ID}.png
                    ${PROJECT_SOURCE_DIR}/resources/stashbay.svg ${side}
            DEPENDS ${STASHBAY_DRAW_DEPENDS} ${PROJECT_SOURCE_DIR}/resources/stashbay.svg
            VERBATIM)
        list(APPEND icons ${folder}/${STASHBAY_APP_ID}.png)
        install(FILES ${folder}/${STASHBAY_APP_ID}.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${side}x${side}/apps)
    endforeach()
    add_custom_target(stashbay_dist ALL DEPENDS ${compressed} ${icons})
    # The window program's page is the command's.
    install(FILES ${PROJECT_BINARY_DIR}/dist/stashbay.1.gz
                  ${PROJECT_BINARY_DIR}/dist/stashbay-window.1.gz
            DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES ${PROJECT_BINARY_DIR}/dist/changelog.gz ${PROJECT_SOURCE_DIR}/dist/copyright
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/stashbay)
endif()

set(CPACK_PACKAGE_NAME stashbay)
set(CPACK_PACKAGE_VENDOR "Stashbay")
set(CPACK_PACKAGE_CONTACT "Stashbay developers <developers@stashbay.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# Lines of at most 80 characters, as the package's description is shown.
set(CPACK_PACKAGE_DESCRIPTION
    "A small window that stays above the programs you work in and keeps up to\n\
fifteen pieces of clipboard text for one run. Commands (stashbay store N,\n\
copy N, print N, put N) reach it from key bindings and scripts. Nothing is\n\
written to disk.")
set(CPACK_STRIP_FILES ON)
if(WIN32)
    set(CPACK_GENERATOR ZIP)
else()
    set(CPACK_GENERATOR DEB)
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION utils)
    # The Qt libraries and the xcb platform plugin (in libqt6gui6) come from the libraries the
    # program links, through dpkg-shlibdeps. The program's art, message box icons included,
    # is drawn into it while it is built, so it loads no SVG icon engine (Qt SVG) at run time.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    # The windows are designed in faces of Arial's and Times's metrics (Art::designFont).
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2 | fonts-liberation")
    # The commands reach the running program over the session bus.
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
        "default-dbus-session-bus | dbus-session-bus, hicolor-icon-theme")
endif()
include(CPack)
