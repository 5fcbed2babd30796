# What both mingw-w64 toolchain files share; MURVIK_MINGW_TRIPLET names the target.
set(CMAKE_C_COMPILER ${MURVIK_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MURVIK_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MURVIK_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MURVIK_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every executable carries its own C and C++ runtime, so it needs no DLL beyond Windows'.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# -O2 as on Linux rather than this platform's default -O3, at which GCC 12 warns falsely
# (-Wrestrict) inside std::string, and -Werror makes that a failed build.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "Flags for release builds")
