# 32-bit Windows with Debian's mingw-w64 (posix thread model); programs run through Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(MURVIK_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)

# Debian's wine starts its 32-bit loader when wine32 is installed; the prefix it runs in is a
# 64-bit one, made by the 64-bit loader (cmake/wine-run.sh.in).
find_program(MURVIK_WINE NAMES wine REQUIRED)
find_program(MURVIK_WINE64 NAMES wine64 PATHS /usr/lib/wine /usr/lib64/wine REQUIRED)
set(MURVIK_WINE_32BIT 1)
set(CMAKE_CROSSCOMPILING_EMULATOR ${MURVIK_WINE})
