# The Debian package: what Debian wants in /usr/share/doc, and CPack's DEB
# settings. Uses the folders and the description that DesktopFiles.cmake
# sets.
set(docDir ${CMAKE_INSTALL_DATADIR}/doc/seitenlotse)
configure_file(${linuxSourceDir}/changelog ${linuxBinaryDir}/changelog COPYONLY)
seitenlotse_gzip(${linuxBinaryDir}/changelog)
add_custom_target(seitenlotse_debian_files ALL DEPENDS ${linuxBinaryDir}/changelog.gz)
# The program's terms, LIZENZ.txt, as the licence paragraph of the copyright
# file: each line indented, an empty line as " .".
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LIZENZ.txt)
file(READ ${PROJECT_SOURCE_DIR}/LIZENZ.txt terms)
string(STRIP "${terms}" terms)
string(REGEX REPLACE "\n\n+" "\n.\n" terms "${terms}")
string(REPLACE "\n" "\n " SEITENLOTSE_TERMS " ${terms}")
configure_file(${linuxSourceDir}/copyright.in ${linuxBinaryDir}/copyright @ONLY)
install(FILES ${linuxBinaryDir}/copyright DESTINATION ${docDir})
# The maker builds the package from its own sources, so Debian counts it as a
# native package, whose changelog is changelog.gz (not changelog.Debian.gz).
install(FILES ${linuxBinaryDir}/changelog.gz DESTINATION ${docDir})
install(FILES ${linuxSourceDir}/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME seitenlotse)

set(CPACK_GENERATOR DEB)
set(CPACK_SEITENLOTSE_CHANGELOG ${linuxSourceDir}/changelog)
set(CPACK_PROJECT_CONFIG_FILE ${linuxSourceDir}/PackageDate.cmake)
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
