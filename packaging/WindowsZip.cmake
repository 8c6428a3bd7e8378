# The portable ZIP for Windows: unpacked into any folder, the program starts
# from there with nothing on PATH. Windows finds every DLL beside the
# program; Qt, finding its own DLL there, takes that folder for its prefix
# and reads plugins/ and translations/ in it.
set(SEITENLOTSE_QT_PLUGINS
    platforms Qt6::QWindowsIntegrationPlugin
    # The program started headless, as the package check does.
    platforms Qt6::QOffscreenIntegrationPlugin
    styles Qt6::QWindowsVistaStylePlugin
    imageformats Qt6::QSvgPlugin
    iconengines Qt6::QSvgIconPlugin)

install(TARGETS seitenlotse RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/resources/hilfe.htm DESTINATION .)
# libxml2 for the site check, named here as the plugins are, so that the ZIP
# holds it whichever part of the program loads it.
install(IMPORTED_RUNTIME_ARTIFACTS LibXml2::LibXml2 RUNTIME DESTINATION .)

set(pluginFiles "")
while(SEITENLOTSE_QT_PLUGINS)
    list(POP_FRONT SEITENLOTSE_QT_PLUGINS kind plugin)
    install(IMPORTED_RUNTIME_ARTIFACTS ${plugin} LIBRARY DESTINATION plugins/${kind})
    list(APPEND pluginFiles "$<TARGET_FILE:${plugin}>")
endwhile()

# Qt's dialogs in German: Qt for MinGW carries no translations, Debian's
# (the same Qt version) serve every platform.
find_file(SEITENLOTSE_QTBASE_DE qtbase_de.qm PATHS /usr/share/qt6/translations
          NO_CMAKE_FIND_ROOT_PATH REQUIRED)
install(FILES ${SEITENLOTSE_QTBASE_DE} DESTINATION translations)

# Every DLL the program and the plugins load, from where the build found
# them.
install(CODE "
    set(SEITENLOTSE_BINARIES \"$<TARGET_FILE:seitenlotse>;$<TARGET_FILE:LibXml2::LibXml2>;${pluginFiles}\")
    set(SEITENLOTSE_DLL_DIRS \"${SEITENLOTSE_WINDOWS_DLL_DIRS}\")
    set(CMAKE_OBJDUMP \"${CMAKE_OBJDUMP}\")
    set(CMAKE_STRIP \"${CMAKE_STRIP}\")
    include(\"${CMAKE_CURRENT_SOURCE_DIR}/InstallWindowsDlls.cmake\")
")

set(CPACK_PACKAGE_NAME seitenlotse)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME seitenlotse-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_STRIP_FILES ON)
include(CPack)
