# The folders that hold the DLLs a Windows build loads: Qt's, libxml2's and
# the MinGW runtime (libstdc++, libgcc_s, libwinpthread) of the compiler in
# use.
set(SEITENLOTSE_WINDOWS_DLL_DIRS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}" "${LIBXML2_INSTALL_PREFIX}/bin")
foreach(runtime libstdc++-6.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
                    OUTPUT_VARIABLE runtimePath OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(runtimeDir "${runtimePath}" DIRECTORY)
    file(REAL_PATH "${runtimeDir}" runtimeDir)
    list(APPEND SEITENLOTSE_WINDOWS_DLL_DIRS "${runtimeDir}")
endforeach()
