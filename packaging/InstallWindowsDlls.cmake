# Installs every DLL that the given Windows programs and plugins load,
# directly or through another DLL, from the given folders. Windows matches
# DLL names without regard to case; the folders here are Linux ones, hence
# the own walk (file(GET_RUNTIME_DEPENDENCIES) looks the lower-cased names
# up as they are). A DLL found in none of the folders is the system's own.
#
# In: SEITENLOTSE_BINARIES, SEITENLOTSE_DLL_DIRS, CMAKE_OBJDUMP, CMAKE_STRIP.
foreach(dir IN LISTS SEITENLOTSE_DLL_DIRS)
    file(GLOB candidates "${dir}/*.dll")
    foreach(candidate IN LISTS candidates)
        get_filename_component(name "${candidate}" NAME)
        string(TOLOWER "${name}" key)
        if(NOT DEFINED "dll_${key}")
            set("dll_${key}" "${candidate}")
        endif()
    endforeach()
endforeach()

set(queue ${SEITENLOTSE_BINARIES})
set(dlls "")
while(queue)
    list(POP_FRONT queue binary)
    execute_process(COMMAND "${CMAKE_OBJDUMP}" -p "${binary}"
                    OUTPUT_VARIABLE header RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "objdump cannot read ${binary}")
    endif()
    string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${header}")
    foreach(import IN LISTS imports)
        string(REPLACE "DLL Name: " "" name "${import}")
        string(TOLOWER "${name}" key)
        if(DEFINED "seen_${key}")
            continue()
        endif()
        set("seen_${key}" TRUE)
        if(DEFINED "dll_${key}")
            list(APPEND dlls "${dll_${key}}")
            list(APPEND queue "${dll_${key}}")
        endif()
    endforeach()
endwhile()
file(INSTALL ${dlls} DESTINATION "${CMAKE_INSTALL_PREFIX}")

# Debian ships the MinGW runtime with its debugging data (libstdc++ alone is
# 23 MB); stripping, as for the program, also covers the plugins installed
# before this script.
if(CMAKE_INSTALL_DO_STRIP)
    file(GLOB_RECURSE installed "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/*.dll")
    foreach(dll IN LISTS installed)
        execute_process(COMMAND "${CMAKE_STRIP}" --strip-unneeded "${dll}" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
endif()
