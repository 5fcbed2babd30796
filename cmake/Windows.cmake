# The Windows build: what the resource script needs, and the zip. Included from the top-level
# CMakeLists.txt; the Win32 backend itself is src/gui/win32, the executable src/program, and
# what only the tests need (GoogleTest, Wine) cmake/WindowsTesting.cmake.

enable_language(RC)

# Made from templates for the resource script (cmake/Program.cmake): the version and the
# manifest.
set(MURVIK_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(cmake/MurvikVersion.h.in ${MURVIK_GENERATED_DIR}/MurvikVersion.h @ONLY)
configure_file(resources/murvik.manifest.in ${MURVIK_GENERATED_DIR}/murvik.manifest @ONLY)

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
