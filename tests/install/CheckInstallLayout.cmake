# cmake -DBUILD_DIR=<build tree> -DPREFIX=<scratch prefix> -P CheckInstallLayout.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

# The help must lie beside the executable, where the program looks for it;
# the desktop finds the rest where the freedesktop.org rules put it.
set(iconFiles)
foreach(size 16 22 24 32 48 64 128 256)
    list(APPEND iconFiles share/icons/hicolor/${size}x${size}/apps/seitenlotse.png)
endforeach()
foreach(file
        lib/seitenlotse/seitenlotse
        lib/seitenlotse/hilfe.htm
        share/applications/seitenlotse.desktop
        share/icons/hicolor/scalable/apps/seitenlotse.svg
        ${iconFiles}
        share/metainfo/example.zeltwerk.seitenlotse.metainfo.xml
        share/man/man1/seitenlotse.1.gz
        share/man/de/man1/seitenlotse.1.gz
        share/doc/seitenlotse/copyright
        share/doc/seitenlotse/changelog.gz)
    if(NOT EXISTS "${PREFIX}/${file}")
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()

set(command "${PREFIX}/bin/seitenlotse")
file(REAL_PATH "${command}" commandTarget)
file(REAL_PATH "${PREFIX}/lib/seitenlotse/seitenlotse" program)
if(NOT IS_SYMLINK "${command}" OR NOT commandTarget STREQUAL program)
    message(FATAL_ERROR "bin/seitenlotse does not lead to the program: ${commandTarget}")
endif()

file(STRINGS "${PREFIX}/share/applications/seitenlotse.desktop" entry)
foreach(line "Exec=seitenlotse" "Icon=seitenlotse")
    if(NOT line IN_LIST entry)
        message(FATAL_ERROR "desktop entry lacks ${line}")
    endif()
endforeach()
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
    execute_process(COMMAND "${DESKTOP_FILE_VALIDATE}"
                            "${PREFIX}/share/applications/seitenlotse.desktop"
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "desktop entry is not valid")
    endif()
endif()

# Started through the command, the program must still be running after a
# second (the time-out ends it); a failed start ends it early.
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND "${command}" TIMEOUT 1 RESULT_VARIABLE result
                OUTPUT_QUIET ERROR_QUIET)
if(NOT result MATCHES "timeout")
    message(FATAL_ERROR "the installed program ended at once: ${result}")
endif()
