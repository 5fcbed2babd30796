# 64-bit Windows with Debian's mingw-w64 (posix thread model); programs run through Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MURVIK_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)

# The plain wine script prefers the 32-bit loader whenever it is installed, so the 64-bit
# loader is named directly (Debian keeps it out of PATH).
find_program(MURVIK_WINE NAMES wine64 PATHS /usr/lib/wine /usr/lib64/wine REQUIRED)
set(MURVIK_WINE64 ${MURVIK_WINE})
set(MURVIK_WINE_32BIT 0)
set(CMAKE_CROSSCOMPILING_EMULATOR ${MURVIK_WINE})
