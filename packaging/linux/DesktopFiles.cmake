# What a Linux desktop needs beside the program: the menu entry, the icon in
# the theme's sizes, the entry software centres read, and the manual pages.
# Their texts are English with German translations, the manual page in both
# languages; the program itself speaks German.
include(${CMAKE_CURRENT_LIST_DIR}/ReleaseFacts.cmake)

set(linuxSourceDir ${CMAKE_CURRENT_LIST_DIR})
set(linuxBinaryDir ${CMAKE_CURRENT_BINARY_DIR}/linux)
seitenlotse_release_date(${linuxSourceDir}/changelog SEITENLOTSE_RELEASE_DATE)
find_program(GZIP_PROGRAM gzip REQUIRED)

# gzip -9n compresses as Debian wants it: smallest, without name and time, so
# that the same text always gives the same bytes.
function(seitenlotse_gzip file)
    add_custom_command(OUTPUT ${file}.gz
        COMMAND ${GZIP_PROGRAM} -9nkf ${file}
        DEPENDS ${file}
        VERBATIM)
endfunction()

set(SEITENLOTSE_SUMMARY_DE "Trägt die eigene 404-Fehlerseite in die .htaccess der lokalen Web-Site ein")
configure_file(${linuxSourceDir}/seitenlotse.desktop.in ${linuxBinaryDir}/seitenlotse.desktop @ONLY)
install(FILES ${linuxBinaryDir}/seitenlotse.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The icon: the scalable picture, and PNGs for desktops that want fixed sizes.
set(iconPicture ${PROJECT_SOURCE_DIR}/resources/pictures/start-404.svg)
set(iconThemeDir ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${iconPicture} DESTINATION ${iconThemeDir}/scalable/apps RENAME seitenlotse.svg)
add_executable(seitenlotse_render_icon ${linuxSourceDir}/RenderIcon.cpp)
target_link_libraries(seitenlotse_render_icon PRIVATE seitenlotse_build_flags Qt6::Gui Qt6::Svg)
set(iconFiles)
foreach(size 16 22 24 32 48 64 128 256)
    set(iconDir ${linuxBinaryDir}/icons/${size}x${size})
    add_custom_command(OUTPUT ${iconDir}/seitenlotse.png
        COMMAND ${CMAKE_COMMAND} -E make_directory ${iconDir}
        COMMAND seitenlotse_render_icon -platform offscreen
                ${iconPicture} ${size} ${iconDir}/seitenlotse.png
        DEPENDS seitenlotse_render_icon ${iconPicture}
        VERBATIM)
    list(APPEND iconFiles ${iconDir}/seitenlotse.png)
    install(FILES ${iconDir}/seitenlotse.png DESTINATION ${iconThemeDir}/${size}x${size}/apps)
endforeach()

# Sets outVar to the paragraphs of a text file as <p> elements, each opened
# with the given tag.
function(seitenlotse_description_xml file openTag outVar)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
    file(READ ${file} text)
    string(STRIP "${text}" text)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    string(REGEX REPLACE "([^\n])\n([^\n])" "\\1 \\2" text "${text}")
    string(REGEX REPLACE "\n\n+" "</p>\n    ${openTag}" text "${text}")
    set(${outVar} "${openTag}${text}</p>" PARENT_SCOPE)
endfunction()

# The AppStream entry takes its texts from the package's, its description
# from the paragraphs of description.txt and, in German, description.de.txt.
set(SEITENLOTSE_APPSTREAM_ID example.zeltwerk.seitenlotse)
file(READ ${linuxSourceDir}/description.txt SEITENLOTSE_DESCRIPTION)
string(STRIP "${SEITENLOTSE_DESCRIPTION}" SEITENLOTSE_DESCRIPTION)
seitenlotse_description_xml(${linuxSourceDir}/description.txt "<p>" SEITENLOTSE_DESCRIPTION_XML)
seitenlotse_description_xml(${linuxSourceDir}/description.de.txt "<p xml:lang=\"de\">"
                            SEITENLOTSE_DESCRIPTION_DE_XML)
set(metainfoFile ${linuxBinaryDir}/${SEITENLOTSE_APPSTREAM_ID}.metainfo.xml)
configure_file(${linuxSourceDir}/seitenlotse.metainfo.xml.in ${metainfoFile} @ONLY)
install(FILES ${metainfoFile} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual pages, English and German, name the help file where the package
# puts it.
set(SEITENLOTSE_HELP_PATH /usr/${SEITENLOTSE_PROGRAM_DIR}/hilfe.htm)
set(manPages)
foreach(page IN ITEMS seitenlotse.1 seitenlotse.de.1)
    configure_file(${linuxSourceDir}/${page}.in ${linuxBinaryDir}/${page} @ONLY)
    seitenlotse_gzip(${linuxBinaryDir}/${page})
    list(APPEND manPages ${linuxBinaryDir}/${page}.gz)
endforeach()
install(FILES ${linuxBinaryDir}/seitenlotse.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${linuxBinaryDir}/seitenlotse.de.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/de/man1
        RENAME seitenlotse.1.gz)

add_custom_target(seitenlotse_desktop_files ALL
    DEPENDS ${iconFiles} ${manPages})
