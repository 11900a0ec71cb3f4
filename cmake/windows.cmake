# The Windows program's own resources (its icon, version and manifest) and, where Qt is
# static, the Qt plugins linked into it.
set(STASHBAY_COPYRIGHT "Copyright (c) 2026 the Stashbay developers")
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

get_target_property(qt_core_type Qt6::Core TYPE)
set(STASHBAY_QT_STATIC OFF)
if(qt_core_type STREQUAL "STATIC_LIBRARY")
    set(STASHBAY_QT_STATIC ON)
    # The Windows platform and the desktop's style; no image format plugin, since all the
    # program's art is drawn into it (src/platform/drawnart.h) and Qt reads PNG by itself.
    qt_import_plugins(stashbay
        INCLUDE Qt6::QWindowsIntegrationPlugin Qt6::QWindowsVistaStylePlugin
        EXCLUDE_BY_TYPE imageformats)
endif()
