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

# The program's own terms beside it, and under lizenzen/ the licences of
# every part of others that the ZIP ships: each part's texts in a folder of
# its own and a paragraph of lizenzen/HINWEIS.txt saying what the part is,
# its licence and where its source is. A new part is one call of
# seitenlotse_zip_part.
install(FILES ${PROJECT_SOURCE_DIR}/LIZENZ.txt DESTINATION .)
set(SEITENLOTSE_ZIP_NOTICES "")
macro(seitenlotse_zip_part folder notice)
    foreach(path IN ITEMS ${ARGN})
        get_filename_component(name "${path}" NAME)
        if(IS_DIRECTORY "${path}")
            install(DIRECTORY "${path}" DESTINATION lizenzen/${folder})
        elseif(name MATCHES "\\.txt$")
            install(FILES "${path}" DESTINATION lizenzen/${folder})
        else()
            # Windows opens a text file by its ending.
            install(FILES "${path}" DESTINATION lizenzen/${folder} RENAME ${name}.txt)
        endif()
    endforeach()
    string(APPEND SEITENLOTSE_ZIP_NOTICES "\n${folder}/\n  ${notice}\n")
endmacro()

# Sets outVar to the Debian source package, with its version, that built the
# given package of this machine.
function(seitenlotse_debian_source package outVar)
    execute_process(COMMAND dpkg-query -W "-f=\${source:Package} \${source:Version}" ${package}
                    OUTPUT_VARIABLE source COMMAND_ERROR_IS_FATAL ANY)
    set(${outVar} "${source}" PARENT_SCOPE)
endfunction()

# Qt's third-party parts' attributions (qt-licenses-6.4.2.tar.xz), the GNU
# licences that Debian keeps in common-licenses, and the copyright files of
# Debian's packages: of Qt (the same version, from the same sources), the
# runtime and the translation.
set(SEITENLOTSE_QT_LICENSES_DIR "" CACHE PATH
    "Qt's licence texts and third-party attributions (the folder qt-licenses-${Qt6_VERSION})")
if(NOT IS_DIRECTORY "${SEITENLOTSE_QT_LICENSES_DIR}/qtbase/src/3rdparty")
    message(FATAL_ERROR "The ZIP ships Qt, so it needs Qt's licences: set SEITENLOTSE_QT_LICENSES_DIR "
                        "to the unpacked qt-licenses-${Qt6_VERSION} (now: '${SEITENLOTSE_QT_LICENSES_DIR}')")
endif()
foreach(licence GPL-3 LGPL-3)
    find_file(SEITENLOTSE_${licence} ${licence} PATHS /usr/share/common-licenses
              NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
endforeach()
foreach(package libqt6core6 libqt6svg6 gcc-mingw-w64-base mingw-w64-common qt6-translations-l10n)
    find_file(SEITENLOTSE_COPYRIGHT_${package} copyright PATHS /usr/share/doc/${package}
              NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    seitenlotse_debian_source(${package} source_${package})
endforeach()
# The parts of others that Qt compiles into the DLLs the ZIP ships; Qt's
# sources hold more (for Android, X11, WebAssembly, JPEG, Vulkan, the
# network), which this Qt leaves out.
set(qtThirdParty blake2 double-conversion easing freetype harfbuzz-ng icc libpng md4 md4c md5
                 pcre2 pixman rfc6234 sha1 sha3 tinycbor zlib)
list(TRANSFORM qtThirdParty PREPEND "${SEITENLOTSE_QT_LICENSES_DIR}/qtbase/src/3rdparty/")

seitenlotse_zip_part(gnu
    "Die GNU-Lizenzen, auf die sich Qt, seine Übersetzung und die MinGW-Laufzeit beziehen: GPL, Version 3, und LGPL, Version 3."
    ${SEITENLOTSE_GPL-3} ${SEITENLOTSE_LGPL-3})
seitenlotse_zip_part(qt
    "Qt ${Qt6_VERSION} (Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll und die DLLs unter plugins/ außer denen für SVG) unter der LGPL, Version 3 (gnu/); die Lizenzangaben zu jeder Datei stehen in copyright.txt aus Debians Paket ${source_libqt6core6}. Übersetzt mit MinGW-w64 aus Debians Quellpaket qt6-base ${Qt6_VERSION}+dfsg (Debian 12, mit Debians Korrekturen)."
    ${SEITENLOTSE_COPYRIGHT_libqt6core6})
seitenlotse_zip_part(qt-svg
    "Qt SVG ${Qt6_VERSION} (Qt6Svg.dll, plugins/imageformats/qsvg.dll, plugins/iconengines/qsvgicon.dll) unter der LGPL, Version 3 (gnu/); die Lizenzangaben zu jeder Datei stehen in copyright.txt aus Debians Paket ${source_libqt6svg6}. Übersetzt mit MinGW-w64 aus qtsvg-everywhere-src-${Qt6_VERSION}.tar.xz des Qt-Projekts, https://download.qt.io/archive/qt/"
    ${SEITENLOTSE_COPYRIGHT_libqt6svg6})
seitenlotse_zip_part(qt-fremdteile
    "Was andere zu Qt beitragen und Qt in seine DLLs übersetzt (zlib, libpng, FreeType, HarfBuzz, PCRE2, double-conversion, md4c, TinyCBOR, Prüfsummen u. a.): je Teil Qts Angaben (qt_attribution.json: Name, Version, Lizenz, Urheber) und die Lizenz. Quelle: mit Qts Quellen, qtbase/src/3rdparty/."
    ${qtThirdParty})
seitenlotse_zip_part(qt-uebersetzung
    "Qts deutsche Texte, translations/qtbase_de.qm, unter der GPL, Version 3 (gnu/), mit der Ausnahme 1.0 von The Qt Company. Quelle: Debians Quellpaket ${source_qt6-translations-l10n}."
    ${SEITENLOTSE_COPYRIGHT_qt6-translations-l10n})
seitenlotse_zip_part(gcc
    "Die Laufzeit von GCC, libstdc++-6.dll und libgcc_s_seh-1.dll, unter der GPL, Version 3 (gnu/), mit der GCC Runtime Library Exception 3.1, nach der ein damit übersetztes Programm unter eigenen Bedingungen weitergegeben werden darf. Quelle: Debians Quellpaket ${source_gcc-mingw-w64-base}."
    ${SEITENLOTSE_COPYRIGHT_gcc-mingw-w64-base})
seitenlotse_zip_part(mingw-w64
    "Die Laufzeit von MinGW-w64: libwinpthread-1.dll unter der MIT-Lizenz (Expat) und BSD-Lizenzen (die Abschnitte zu winpthreads), dazu der Startcode, den MinGW-w64 in seitenlotse.exe bindet. Quelle: Debians Quellpaket ${source_mingw-w64-common}."
    ${SEITENLOTSE_COPYRIGHT_mingw-w64-common})
get_filename_component(libxml2Prefix "${LibXml2_DIR}/../../.." ABSOLUTE)
seitenlotse_zip_part(libxml2
    "libxml2 ${LibXml2_VERSION} (libxml2.dll), mit dem Seitenlotse die Fehlerseite liest, unter der MIT-Lizenz. Übersetzt mit MinGW-w64 aus Debians Quellpaket libxml2 2.9.14+dfsg-1.3~deb12u6 (Debian 12, mit Debians Korrekturen)."
    ${libxml2Prefix}/share/licenses/libxml2-Copyright)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/windows/HINWEIS.txt.in
               ${CMAKE_CURRENT_BINARY_DIR}/HINWEIS.txt @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/HINWEIS.txt DESTINATION lizenzen)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME seitenlotse-${PROJECT_VERSION}-windows-x86_64)
