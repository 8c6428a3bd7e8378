# On a Linux host that cross-builds for Windows, ctest runs every test
# program through a generated wrapper around Wine.
# Stops here when Wine is missing, not at the first test.
find_program(SEITENLOTSE_WINE wine REQUIRED)

# Wine maps / to drive Z:.
function(seitenlotse_windows_path out path)
    string(REPLACE "/" "\\" native "${path}")
    set(${out} "Z:${native}" PARENT_SCOPE)
endfunction()

set(SEITENLOTSE_WINE_PATH "")
foreach(dir IN LISTS SEITENLOTSE_WINDOWS_DLL_DIRS)
    seitenlotse_windows_path(native "${dir}")
    string(APPEND SEITENLOTSE_WINE_PATH "${native};")
endforeach()
# Offscreen takes the first family of its font folder, by name, when the
# asked-for one is missing: of DejaVu Sans and DejaVu Serif, the windows are
# tried in both, Sans comes first, so that the tests get the same sans-serif
# face as on Linux, whatever else of DejaVu the machine has. (A face whose
# name sorts before it, such as C059, would become every test's face.)
set(wine_fonts "${CMAKE_BINARY_DIR}/wine-fonts")
file(GLOB faces /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
     /usr/share/fonts/truetype/dejavu/DejaVuSans-*.ttf
     /usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf
     /usr/share/fonts/truetype/dejavu/DejaVuSerif-*.ttf)
file(REMOVE_RECURSE "${wine_fonts}")
file(COPY ${faces} DESTINATION "${wine_fonts}")
seitenlotse_windows_path(SEITENLOTSE_WINE_FONTDIR "${wine_fonts}")
set(SEITENLOTSE_WINE_PREFIX "${CMAKE_BINARY_DIR}/wineprefix")

configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh
               @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
               WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)
