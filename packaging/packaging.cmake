# What `cmake --install` puts on a Linux desktop besides the programs: the
# launcher's desktop entry, the icon in the hicolor theme, the AppStream
# metainfo, the packaging notes; and the Debian package built from it all
# with `cpack -G DEB`.
include(GNUInstallDirs)

set(VELMORA_APP_ID org.example.VelmoraBooks)
set(VELMORA_ICON_SIZES 16 22 24 32 48 64 128 256)

# The icon PNGs are drawn by the program's own icon code at build time
# (in a sanitizer build too, where a leak report from the font set-up must
# not fail the build).
set(_icon_root ${CMAKE_BINARY_DIR}/icons/hicolor)
set(_icon_files)
foreach(size IN LISTS VELMORA_ICON_SIZES)
  list(APPEND _icon_files ${_icon_root}/${size}x${size}/apps/${VELMORA_APP_ID}.png)
endforeach()
add_custom_command(OUTPUT ${_icon_files}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:velmora-icons> ${_icon_root} ${VELMORA_APP_ID} ${VELMORA_ICON_SIZES}
  DEPENDS velmora-icons
  COMMENT "Drawing the icon at ${VELMORA_ICON_SIZES} px")
add_custom_target(velmora_icons ALL DEPENDS ${_icon_files})
install(DIRECTORY ${_icon_root}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

configure_file(${CMAKE_CURRENT_LIST_DIR}/${VELMORA_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/${VELMORA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/${VELMORA_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${VELMORA_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/docs/packaging.md
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/velmora-books)

# The Debian package.
set(CPACK_PACKAGE_NAME velmora-books)
set(CPACK_PACKAGE_VENDOR "Velmora")
set(CPACK_PACKAGE_CONTACT "Velmora <velmora@velmora-books.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "personal ledger for income, expenses and debts (Simplified Chinese)")
set(CPACK_PACKAGE_DESCRIPTION
    "Velmora Books records personal income, expenses and debts in one\npassword-protected ledger file and shows them in a grid with totals.\nThe interface is in Simplified Chinese.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://velmora-books.example.org")
# The libraries the programs link come from dpkg-shlibdeps; the ones loaded
# at run time (the platform plugin, the fonts the forms are drawn with) are
# named here, since no linker sees them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6core6 (>= 6.2), libqt6gui6 (>= 6.2), libqt6widgets6 (>= 6.2), libqt6charts6 (>= 6.2), qt6-qpa-plugins, libsqlite3-0, fonts-noto-cjk, fonts-dejavu-core")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
