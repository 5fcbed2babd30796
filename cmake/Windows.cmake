# The Windows build: what the resource script needs, GoogleTest built for the target, Wine to
# run what the build makes, and the zip. Included from the top-level CMakeLists.txt; the
# Win32 backend itself is src/gui/win32, the executable src/program.

enable_language(RC)

# Made from templates for the resource script (cmake/Program.cmake): the version and the
# manifest.
set(MURVIK_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(cmake/MurvikVersion.h.in ${MURVIK_GENERATED_DIR}/MurvikVersion.h @ONLY)
configure_file(resources/murvik.manifest.in ${MURVIK_GENERATED_DIR}/murvik.manifest @ONLY)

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

# Programs of this build run under Wine through a wrapper that brings its own prefix; building
# never needs Wine.
find_program(MURVIK_WINESERVER NAMES wineserver PATHS /usr/lib/wine REQUIRED)
set(MURVIK_WINEPREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
if(MURVIK_WINE_32BIT)
  # 32-bit Wine's own Windows modules, which the 64-bit prefix's syswow64 is filled with.
  execute_process(COMMAND dpkg -L libwine:i386 OUTPUT_VARIABLE libwine_files ERROR_QUIET)
  string(REPLACE "\n" ";" libwine_files "${libwine_files}")
  list(FILTER libwine_files INCLUDE REGEX "/i386-windows$")
  set(MURVIK_WINE_I386_MODULES "${libwine_files}")
endif()
configure_file(cmake/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)

# What a Windows user downloads: one zip with the program and the README beside it.
# Murvik.exe goes in beside them (src/program).
install(FILES README.md LICENSE DESTINATION .)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Murvik)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(MURVIK_ZIP_NAME Murvik-${PROJECT_VERSION}-win32)
else()
  set(MURVIK_ZIP_NAME Murvik-${PROJECT_VERSION}-win64)
endif()
set(CPACK_PACKAGE_FILE_NAME ${MURVIK_ZIP_NAME})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
include(CPack)
