# What `cmake --install` and the .deb give a Linux user: the program, its menu entry, its
# icon in every usual size and the AppStream description.
include(GNUInstallDirs)

install(TARGETS murvik RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The sound player, where the program looks for it: lib/murvik/plugins beside bin/ (a folder
# of its own, so that the package does not call ldconfig for a library nobody links).
install(TARGETS murvik_sound LIBRARY DESTINATION lib/murvik/plugins)
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/murvik.1.gz
  COMMAND gzip -9n -c ${CMAKE_CURRENT_SOURCE_DIR}/resources/linux/murvik.1 > murvik.1.gz
  DEPENDS resources/linux/murvik.1 VERBATIM)
add_custom_target(murvik_manual ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/murvik.1.gz)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/murvik.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES resources/linux/murvik.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 24 32 48 64 128 256)
  install(FILES resources/icons/murvik-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME murvik.png)
endforeach()
install(FILES resources/murvik.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
configure_file(resources/linux/murvik.metainfo.xml.in
               ${CMAKE_CURRENT_BINARY_DIR}/io.github.murvik.Murvik.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/io.github.murvik.Murvik.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Debian wants its own copyright file and a compressed changelog in the package's doc folder.
set(MURVIK_DEB_DOC ${CMAKE_CURRENT_BINARY_DIR}/deb-doc)
file(MAKE_DIRECTORY ${MURVIK_DEB_DOC})
configure_file(resources/linux/copyright.in ${MURVIK_DEB_DOC}/copyright @ONLY)
configure_file(resources/linux/changelog.in ${MURVIK_DEB_DOC}/changelog @ONLY)
add_custom_command(OUTPUT ${MURVIK_DEB_DOC}/changelog.gz
  COMMAND gzip -9n -c ${MURVIK_DEB_DOC}/changelog > ${MURVIK_DEB_DOC}/changelog.gz
  DEPENDS ${MURVIK_DEB_DOC}/changelog VERBATIM)
add_custom_target(murvik_deb_doc ALL DEPENDS ${MURVIK_DEB_DOC}/changelog.gz)
install(FILES ${MURVIK_DEB_DOC}/copyright ${MURVIK_DEB_DOC}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/murvik COMPONENT deb_doc EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME murvik)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Murvik developers <murvik@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "countdown clock with huge digits")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Murvik shows the time left in hours and minutes in digits big enough to read
from across a room. Page Up and Page Down set it; at zero the digits turn red,
an alarm sounds once and the window asks for attention.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/murvik/murvik")
set(CPACK_DEB_COMPONENT_INSTALL OFF)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_CURRENT_BINARY_DIR};${PROJECT_NAME};ALL;/"
                                 "${CMAKE_CURRENT_BINARY_DIR};${PROJECT_NAME};deb_doc;/")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
