# cmake -DBUILD_DIR=<build tree> -DCPACK_COMMAND=<cpack> -DWORK_DIR=<scratch dir>
#       -P CheckDebianPackage.cmake
#
# Builds the Debian package and holds it against Debian's own checkers:
# lintian, the desktop-entry and AppStream validators, man, and the ELF
# headers for the hardening Debian's builds have.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK_DIR}")

# Runs a command that must succeed; on failure shows what it said.
function(expect_success what)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result
                    OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${what} failed (${result}):\n${output}")
    endif()
endfunction()

expect_success("cpack" "${CMAKE_COMMAND}" -E chdir "${BUILD_DIR}"
               "${CPACK_COMMAND}" -G DEB -B "${WORK_DIR}/package")
file(GLOB package "${WORK_DIR}/package/seitenlotse_*.deb")
list(LENGTH package count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one package, found: ${package}")
endif()
set(root "${WORK_DIR}/root")
expect_success("unpacking the package" dpkg-deb -x "${package}" "${root}")

expect_success("lintian" lintian --fail-on error,warning "${package}")
expect_success("desktop-file-validate"
               desktop-file-validate "${root}/usr/share/applications/seitenlotse.desktop")
file(GLOB metainfo "${root}/usr/share/metainfo/*.metainfo.xml")
list(LENGTH metainfo count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one AppStream entry, found: ${metainfo}")
endif()
expect_success("appstreamcli validate" appstreamcli validate --no-net "${metainfo}")
# The tree check also finds the desktop entry the AppStream entry launches.
expect_success("appstreamcli validate-tree" appstreamcli validate-tree --no-net "${root}")

# The manual page renders without a complaint from groff and has its parts.
# Its German letters come out as they are only under a UTF-8 locale.
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8
                        man --warnings -l "${root}/usr/share/man/man1/seitenlotse.1.gz"
                RESULT_VARIABLE result OUTPUT_VARIABLE page ERROR_VARIABLE complaints)
if(NOT result EQUAL 0 OR NOT complaints STREQUAL "")
    message(FATAL_ERROR "man -l failed (${result}):\n${complaints}")
endif()
foreach(section BEZEICHNUNG ÜBERSICHT BESCHREIBUNG OPTIONEN DATEIEN DIAGNOSE)
    if(NOT page MATCHES "\n${section}\n")
        message(FATAL_ERROR "the manual page lacks the section ${section}:\n${page}")
    endif()
endforeach()

# readelf option | what the output must show | the hardening it shows
set(hardening
    "-h|Type:[ ]+DYN|position-independent code (PIE)"
    "-l|GNU_RELRO|read-only relocations (RELRO)"
    "-d|BIND_NOW|relocations resolved at start (bind-now)")
foreach(check IN LISTS hardening)
    string(REPLACE "|" ";" check "${check}")
    list(GET check 0 option)
    list(GET check 1 pattern)
    list(GET check 2 meaning)
    execute_process(COMMAND readelf -W ${option} "${root}/usr/lib/seitenlotse/seitenlotse"
                    OUTPUT_VARIABLE headers RESULT_VARIABLE result)
    if(NOT result EQUAL 0 OR NOT headers MATCHES "${pattern}")
        message(FATAL_ERROR "the program lacks ${meaning}: readelf ${option} shows no ${pattern}")
    endif()
endforeach()
