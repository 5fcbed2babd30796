# What the Windows build's tests need and the program does not: GoogleTest built for the
# target, and Wine to run what the build makes. Included from the top-level CMakeLists.txt
# only when the tests are built (BUILD_TESTING), before any target, so that every test
# program runs through the wrapper below.

# GoogleTest from Debian's sources, built with this toolchain; find_package(GTest) in tests/
# takes these targets.
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
include(FetchContent)
FetchContent_Declare(GTest SOURCE_DIR /usr/src/googletest OVERRIDE_FIND_PACKAGE)
FetchContent_MakeAvailable(GTest)
if(NOT TARGET GTest::gtest)
  add_library(GTest::gtest ALIAS gtest)
  add_library(GTest::gtest_main ALIAS gtest_main)
endif()

# The prefix is always a 64-bit one, made by the 64-bit loader (cmake/wine-run.sh.in), which
# Debian keeps out of PATH. The 32-bit build's programs run through the plain wine script,
# which starts the 32-bit loader when wine32 is installed; the 64-bit build names the 64-bit
# loader directly, as that script prefers the 32-bit one whenever it is there.
# Building needs no Wine (scripts/test --quick builds without it); without it every test of
# this build fails at its start, saying so.
find_program(MURVIK_WINE64 NAMES wine64 PATHS /usr/lib/wine /usr/lib64/wine)
find_program(MURVIK_WINESERVER NAMES wineserver PATHS /usr/lib/wine)
if(NOT MURVIK_WINE64 OR NOT MURVIK_WINESERVER)
  message(STATUS "Wine not found: this build's programs are built, its tests fail until Wine "
                 "is installed (scripts/deps.sh)")
endif()
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  find_program(MURVIK_WINE NAMES wine)
  set(MURVIK_WINE_32BIT 1)
  # 32-bit Wine's own Windows modules, which the 64-bit prefix's syswow64 is filled with.
  execute_process(COMMAND dpkg -L libwine:i386 OUTPUT_VARIABLE libwine_files ERROR_QUIET)
  string(REPLACE "\n" ";" libwine_files "${libwine_files}")
  list(FILTER libwine_files INCLUDE REGEX "/i386-windows$")
  set(MURVIK_WINE_I386_MODULES "${libwine_files}")
else()
  set(MURVIK_WINE ${MURVIK_WINE64})
  set(MURVIK_WINE_32BIT 0)
endif()

# Programs of this build run under Wine through a wrapper that brings its own prefix.
set(MURVIK_WINEPREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
configure_file(cmake/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
