# cmake -DSOURCE_DIR=<sources> -DGENERATOR=<generator> -DBUILD_TYPE=<build type>
#       -DCXX_COMPILER=<compiler> -DPROCESSOR=<target processor>
#       -DCPACK_COMMAND=<cpack> -DWORK_DIR=<scratch dir> -P CheckDebianPackage.cmake
#
# Builds the Debian package twice from the same sources, in two build folders
# of different names and depths, and expects the same bytes. Then holds the
# package against Debian's own checkers: lintian, the desktop-entry and
# AppStream validators, man, and the ELF headers and debug information for
# the hardening Debian's builds have.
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

# Configures, builds and packs the program in buildDir; sets packageVar to
# the .deb.
function(build_package buildDir packageVar)
    cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
    expect_success("configuring ${buildDir}"
        "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${buildDir}" -G "${GENERATOR}"
        -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DBUILD_TESTING=OFF)
    expect_success("building ${buildDir}" "${CMAKE_COMMAND}" --build "${buildDir}" --parallel ${cores})
    expect_success("cpack in ${buildDir}" "${CMAKE_COMMAND}" -E chdir "${buildDir}"
                   "${CPACK_COMMAND}" -G DEB -B "${buildDir}/package")
    file(GLOB package "${buildDir}/package/seitenlotse_*.deb")
    list(LENGTH package count)
    if(NOT count EQUAL 1)
        message(FATAL_ERROR "expected one package, found: ${package}")
    endif()
    set(${packageVar} "${package}" PARENT_SCOPE)
endfunction()

set(buildDir "${WORK_DIR}/first")
build_package("${buildDir}" package)
build_package("${WORK_DIR}/second/in/another/folder" secondPackage)
set(root "${WORK_DIR}/root")
expect_success("unpacking the package" dpkg-deb -x "${package}" "${root}")

# Reproducible: the same bytes, and where not, the files that differ.
file(SHA256 "${package}" firstSum)
file(SHA256 "${secondPackage}" secondSum)
if(NOT firstSum STREQUAL secondSum)
    expect_success("unpacking the second package" dpkg-deb -R "${secondPackage}" "${WORK_DIR}/secondRoot")
    expect_success("unpacking the package's control" dpkg-deb -e "${package}" "${root}/DEBIAN")
    file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${root}" "${root}/*")
    set(differing "")
    foreach(file IN LISTS files)
        file(SHA256 "${root}/${file}" first)
        file(SHA256 "${WORK_DIR}/secondRoot/${file}" second)
        if(NOT first STREQUAL second)
            list(APPEND differing "${file}")
        endif()
    endforeach()
    message(FATAL_ERROR "two builds of the same sources give different packages; "
                        "differing files: ${differing} (else the archives' headers)")
endif()

# lintian reports nothing beyond the overrides, which carry their reasons.
expect_success("lintian" lintian --info --fail-on error,warning,info "${package}")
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

# Both manual pages render without a complaint from groff and have their
# parts, each in its language. Their letters come out as they are only under
# a UTF-8 locale.
set(manPages
    "man1|NAME SYNOPSIS DESCRIPTION OPTIONS FILES DIAGNOSTICS"
    "de/man1|BEZEICHNUNG ÜBERSICHT BESCHREIBUNG OPTIONEN DATEIEN DIAGNOSE")
foreach(manPage IN LISTS manPages)
    string(REPLACE "|" ";" manPage "${manPage}")
    list(GET manPage 0 folder)
    list(GET manPage 1 sections)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8
                            man --warnings -l "${root}/usr/share/man/${folder}/seitenlotse.1.gz"
                    RESULT_VARIABLE result OUTPUT_VARIABLE page ERROR_VARIABLE complaints)
    if(NOT result EQUAL 0 OR NOT complaints STREQUAL "")
        message(FATAL_ERROR "man -l ${folder} failed (${result}):\n${complaints}")
    endif()
    string(REPLACE " " ";" sections "${sections}")
    foreach(section IN LISTS sections)
        if(NOT page MATCHES "\n${section}\n")
            message(FATAL_ERROR "the manual page in ${folder} lacks the section ${section}:\n${page}")
        endif()
    endforeach()
endforeach()

# The packaged program: readelf or nm command | what the output must show
# (with a leading !, what it must not show) | what that shows.
set(program "${root}/usr/lib/seitenlotse/seitenlotse")
set(hardening
    "readelf -W -h|Type:[ ]+DYN|position-independent code (PIE)"
    "readelf -W -l|GNU_RELRO|read-only relocations (RELRO)"
    "readelf -W -d|BIND_NOW|relocations resolved at start (bind-now)"
    "readelf -W -d|!\\(R(UN)?PATH\\)|a library search path of its own"
    "nm -D|__stack_chk_fail|the stack protector")
foreach(check IN LISTS hardening)
    string(REPLACE "|" ";" check "${check}")
    list(GET check 0 command)
    list(GET check 1 pattern)
    list(GET check 2 meaning)
    separate_arguments(arguments UNIX_COMMAND "${command}")
    execute_process(COMMAND ${arguments} "${program}" OUTPUT_VARIABLE headers RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${command} cannot read the program")
    endif()
    if(pattern MATCHES "^!(.*)")
        if(headers MATCHES "${CMAKE_MATCH_1}")
            message(FATAL_ERROR "the program has ${meaning}: ${command} shows ${CMAKE_MATCH_0}")
        endif()
    elseif(NOT headers MATCHES "${pattern}")
        message(FATAL_ERROR "the program lacks ${meaning}: ${command} shows no ${pattern}")
    endif()
endforeach()

# What the package strips away still shows in the build: every compile unit
# of the program was compiled with the stack protector and, on x86-64, the
# landing pads for indirect branches; the fortified string functions were
# compiled in; and the folders of the build left no trace.
set(builtProgram "${buildDir}/seitenlotse")
execute_process(COMMAND readelf --debug-dump=info,rawline "${builtProgram}"
                OUTPUT_VARIABLE debugInfo ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "DW_AT_producer[^\n]*" producers "${debugInfo}")
if(NOT producers)
    message(FATAL_ERROR "the program has no debug information to check its compile "
                        "(build type ${BUILD_TYPE}; RelWithDebInfo has it)")
endif()
set(compileFlags -fstack-protector-strong)
if(PROCESSOR MATCHES "^(x86_64|AMD64)$")
    list(APPEND compileFlags -fcf-protection)
endif()
foreach(producer IN LISTS producers)
    foreach(flag IN LISTS compileFlags)
        string(FIND "${producer}" " ${flag}" at)
        if(at LESS 0)
            message(FATAL_ERROR "a compile unit of the program lacks ${flag}: ${producer}")
        endif()
    endforeach()
endforeach()
if(NOT debugInfo MATCHES "string_fortified\\.h")
    message(FATAL_ERROR "the program was compiled without the fortified functions (_FORTIFY_SOURCE)")
endif()
foreach(folder "${SOURCE_DIR}" "${buildDir}")
    string(REGEX REPLACE "([][+.*?()^$|\\])" "\\\\\\1" folderPattern "${folder}")
    file(STRINGS "${builtProgram}" traces LIMIT_COUNT 1 REGEX "${folderPattern}")
    if(traces)
        message(FATAL_ERROR "the program names the folder ${folder}: ${traces}")
    endif()
endforeach()
