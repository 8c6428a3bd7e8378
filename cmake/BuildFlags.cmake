# The flags every target of ours compiles and links with, linked by each of
# them: the warnings, file names free of the folders the build ran in (so
# that two builds of the same sources give the same bytes), and on Linux the
# hardening Debian gives its own packages.
add_library(seitenlotse_build_flags INTERFACE)
if(MSVC)
    target_compile_options(seitenlotse_build_flags INTERFACE /W4 /permissive-)
else()
    # The last map that matches wins: a build folder inside the sources is
    # named by its own.
    target_compile_options(seitenlotse_build_flags INTERFACE
        -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
        -ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
        -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
endif()

if(LINUX)
    # Position-independent executables, relocations resolved at start and
    # then made read-only.
    include(CheckPIESupported)
    check_pie_supported()
    set_property(TARGET seitenlotse_build_flags PROPERTY INTERFACE_POSITION_INDEPENDENT_CODE ON)
    target_link_options(seitenlotse_build_flags INTERFACE LINKER:-z,now)

    # The rest as dpkg-buildflags gives it (stack protector, format checks,
    # fortified functions, RELRO), so that the build follows Debian's policy
    # and the builder's DEB_BUILD_MAINT_OPTIONS. Its -g and -O belong to the
    # build type, its prefix map names the folder it was asked from.
    find_program(SEITENLOTSE_DPKG_BUILDFLAGS dpkg-buildflags)
    if(SEITENLOTSE_DPKG_BUILDFLAGS)
        foreach(kind IN ITEMS CPPFLAGS CXXFLAGS LDFLAGS)
            execute_process(COMMAND ${SEITENLOTSE_DPKG_BUILDFLAGS} --get ${kind}
                            OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
                            COMMAND_ERROR_IS_FATAL ANY)
            separate_arguments(flags UNIX_COMMAND "${flags}")
            list(FILTER flags EXCLUDE REGEX "^-(g|O)|prefix-map=")
            # glibc fortifies only optimised code and warns about the rest.
            list(TRANSFORM flags REPLACE "^(-D_FORTIFY_SOURCE.*)$" "$<$<NOT:$<CONFIG:Debug>>:\\1>")
            if(kind STREQUAL "LDFLAGS")
                target_link_options(seitenlotse_build_flags INTERFACE ${flags})
            else()
                target_compile_options(seitenlotse_build_flags INTERFACE ${flags})
            endif()
        endforeach()
    else()
        message(WARNING "dpkg-buildflags (package dpkg-dev) is missing: "
                        "the program is built without Debian's hardening")
    endif()

    # Landing pads for indirect branches, which Debian 12's flags leave out.
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$")
        target_compile_options(seitenlotse_build_flags INTERFACE -fcf-protection)
    endif()
endif()

# Stops the configuration when a target of ours builds without the flags;
# called once every target is defined.
function(seitenlotse_check_build_flags)
    set(folders ${PROJECT_SOURCE_DIR})
    while(folders)
        list(POP_FRONT folders folder)
        get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
        list(APPEND folders ${subfolders})
        get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS targets)
            get_target_property(type ${target} TYPE)
            if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
                continue()
            endif()
            get_target_property(libraries ${target} LINK_LIBRARIES)
            if(NOT seitenlotse_build_flags IN_LIST libraries)
                message(FATAL_ERROR "${target} (${folder}) does not link seitenlotse_build_flags")
            endif()
        endforeach()
    endwhile()
endfunction()
