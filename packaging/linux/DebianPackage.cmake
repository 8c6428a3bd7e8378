# The Debian package: what Debian wants in /usr/share/doc, and CPack's DEB
# settings. Uses the folders and the description that DesktopFiles.cmake
# sets.
set(docDir ${CMAKE_INSTALL_DATADIR}/doc/seitenlotse)
configure_file(${linuxSourceDir}/changelog ${linuxBinaryDir}/changelog COPYONLY)
seitenlotse_gzip(${linuxBinaryDir}/changelog)
add_custom_target(seitenlotse_debian_files ALL DEPENDS ${linuxBinaryDir}/changelog.gz)
install(FILES ${linuxSourceDir}/copyright DESTINATION ${docDir})
# The maker builds the package from its own sources, so Debian counts it as a
# native package, whose changelog is changelog.gz (not changelog.Debian.gz).
install(FILES ${linuxBinaryDir}/changelog.gz DESTINATION ${docDir})
install(FILES ${linuxSourceDir}/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME seitenlotse)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# CPack puts the summary in front as the first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${SEITENLOTSE_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The windowing plugins are loaded at run time, so the library scan cannot
# see them. xdg-open hands help and links to the browser; Qt's translations
# put its dialogs into German.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-translations-l10n")
