# 32-bit Windows with Debian's mingw-w64 (posix thread model); programs run through Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(MURVIK_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)

# Debian's wine starts its 32-bit loader when wine32 is installed.
find_program(MURVIK_WINE NAMES wine REQUIRED)
set(MURVIK_WINEARCH win32)
set(CMAKE_CROSSCOMPILING_EMULATOR ${MURVIK_WINE})
