# cmake -DBUILD_DIR=<build tree> -DSCRATCH=<scratch folder> -DEMULATOR=<wrapper or empty>
#       -DSYSTEM_DLL_DIR=<folder of the system's DLLs> -DOBJDUMP=<objdump> -P CheckZipLayout.cmake
#
# Packs the portable ZIP, unpacks it into an empty folder and checks what a
# Windows user gets: the files, a DLL for every DLL any of them loads, and a
# program that starts from there with nothing on PATH.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${SCRATCH}")
execute_process(COMMAND "${CMAKE_CPACK_COMMAND}" -G ZIP -B "${SCRATCH}/package"
                WORKING_DIRECTORY "${BUILD_DIR}" RESULT_VARIABLE result OUTPUT_QUIET)
file(GLOB zip "${SCRATCH}/package/*.zip")
if(NOT result EQUAL 0 OR NOT zip)
    message(FATAL_ERROR "cpack made no ZIP: ${result}")
endif()
file(MAKE_DIRECTORY "${SCRATCH}/unpacked")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar xf "${zip}"
                WORKING_DIRECTORY "${SCRATCH}/unpacked" COMMAND_ERROR_IS_FATAL ANY)

# One folder named after the package, holding exactly this beside the
# licences under lizenzen/.
file(GLOB folder LIST_DIRECTORIES true "${SCRATCH}/unpacked/*")
get_filename_component(zipName "${zip}" NAME_WLE)
if(NOT folder STREQUAL "${SCRATCH}/unpacked/${zipName}")
    message(FATAL_ERROR "the ZIP does not hold one folder ${zipName}: ${folder}")
endif()
set(expected
    LIZENZ.txt
    Qt6Core.dll Qt6Gui.dll Qt6Svg.dll Qt6Widgets.dll
    hilfe.htm
    libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll libxml2.dll
    plugins/iconengines/qsvgicon.dll
    plugins/imageformats/qsvg.dll
    plugins/platforms/qoffscreen.dll
    plugins/platforms/qwindows.dll
    plugins/styles/qwindowsvistastyle.dll
    seitenlotse.exe
    translations/qtbase_de.qm)
file(GLOB_RECURSE files RELATIVE "${folder}" "${folder}/*")
list(SORT files)
set(licences ${files})
list(FILTER files EXCLUDE REGEX "^lizenzen/")
list(FILTER licences INCLUDE REGEX "^lizenzen/")
if(NOT files STREQUAL expected)
    message(FATAL_ERROR "the ZIP holds\n  ${files}\ninstead of\n  ${expected}")
endif()

# The notice names every part of others the ZIP ships (the plugins by their
# folder), and each folder it names holds that part's licence texts; the
# texts Qt, its third-party parts and the GCC runtime are shipped under must
# be among them.
set(notice "${folder}/lizenzen/HINWEIS.txt")
if(NOT EXISTS "${notice}")
    message(FATAL_ERROR "the ZIP has no lizenzen/HINWEIS.txt")
endif()
file(READ "${notice}" noticeText)
foreach(file IN LISTS files)
    if(NOT file MATCHES "\\.(dll|qm)$")
        continue()
    endif()
    if(file MATCHES "^plugins/")
        set(file plugins/)
    endif()
    string(FIND "${noticeText}" "${file}" at)
    if(at LESS 0)
        message(FATAL_ERROR "lizenzen/HINWEIS.txt does not name ${file}:\n${noticeText}")
    endif()
endforeach()
string(REGEX MATCHALL "\n[^ \n]+/\n" parts "${noticeText}")
if(NOT parts)
    message(FATAL_ERROR "lizenzen/HINWEIS.txt names no part:\n${noticeText}")
endif()
foreach(part IN LISTS parts)
    string(STRIP "${part}" part)
    if(NOT ";${licences};" MATCHES ";lizenzen/${part}[^;]+")
        message(FATAL_ERROR "lizenzen/${part} holds no licence text")
    endif()
endforeach()
foreach(text gnu/LGPL-3.txt gnu/GPL-3.txt qt-fremdteile/zlib/qt_attribution.json
        qt-fremdteile/freetype/LICENSE.txt qt/copyright.txt qt-svg/copyright.txt
        gcc/copyright.txt mingw-w64/copyright.txt)
    if(NOT "lizenzen/${text}" IN_LIST licences)
        message(FATAL_ERROR "the ZIP lacks lizenzen/${text}; it holds\n  ${licences}")
    endif()
endforeach()

# Started from the folder with no DLL folder on the search path, the program
# must still be running after a few seconds (the time-out ends it); a missing
# DLL or plugin ends it at once.
execute_process(COMMAND "${CMAKE_COMMAND}" -E env WINEPATH= QT_QPA_PLATFORM=offscreen
                        ${EMULATOR} "${folder}/seitenlotse.exe"
                WORKING_DIRECTORY "${folder}" TIMEOUT 5 RESULT_VARIABLE result
                OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result MATCHES "timeout")
    message(FATAL_ERROR "the unpacked program ended at once (${result}):\n${output}")
endif()

# A plugin whose DLL is missing fails only when Qt loads it: every DLL named
# in an import table lies in the folder or is the system's.
file(GLOB systemDlls RELATIVE "${SYSTEM_DLL_DIR}" "${SYSTEM_DLL_DIR}/*.dll")
string(TOLOWER "${systemDlls}" available)
foreach(file IN LISTS files)
    get_filename_component(name "${file}" NAME)
    string(TOLOWER "${name}" name)
    list(APPEND available "${name}")
endforeach()
foreach(file IN LISTS files)
    if(NOT file MATCHES "\\.(exe|dll)$")
        continue()
    endif()
    execute_process(COMMAND "${OBJDUMP}" -p "${folder}/${file}" OUTPUT_VARIABLE header
                    COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${header}")
    foreach(import IN LISTS imports)
        string(REPLACE "DLL Name: " "" dll "${import}")
        string(TOLOWER "${dll}" dll)
        # API sets name no file; the loader maps them onto system DLLs.
        if(NOT dll IN_LIST available AND NOT dll MATCHES "^(api|ext)-ms-")
            message(FATAL_ERROR "${file} loads ${dll}, which neither the ZIP nor the system has")
        endif()
    endforeach()
endforeach()
