# What `cmake --install` puts on a Linux desktop besides the programs: the
# launcher's desktop entry, the icon in the hicolor theme, the AppStream
# metainfo, the packaging notes; and the Debian package built from it all
# with `cpack -G DEB`.
include(GNUInstallDirs)

# Named after the maker's own address, velmora.test (platform/appinfo.h).
set(VELMORA_APP_ID test.velmora.VelmoraBooks)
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
set(_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/velmora-books)
install(FILES ${CMAKE_SOURCE_DIR}/docs/packaging.md ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${_doc_dir})

# The changelog and a manual page for each program, compressed as Debian
# wants them (gzip -9, no name or time stamp inside).
set(_gz_files)
macro(velmora_gzip source output)
  configure_file(${source} ${CMAKE_BINARY_DIR}/packaging/gz/${output} @ONLY)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/${output}.gz
    COMMAND gzip -9nc ${CMAKE_BINARY_DIR}/packaging/gz/${output} > ${CMAKE_BINARY_DIR}/packaging/${output}.gz
    DEPENDS ${CMAKE_BINARY_DIR}/packaging/gz/${output}
    VERBATIM)
  list(APPEND _gz_files ${CMAKE_BINARY_DIR}/packaging/${output}.gz)
endmacro()
velmora_gzip(${CMAKE_CURRENT_LIST_DIR}/changelog.in changelog)
foreach(program velmora-books velmora-launcher velmora-newledger velmora-transfer velmora-backup)
  velmora_gzip(${CMAKE_CURRENT_LIST_DIR}/man/${program}.1 ${program}.1)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
add_custom_target(velmora_docs ALL DEPENDS ${_gz_files})
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${_doc_dir})

# The Debian package.
set(CPACK_PACKAGE_NAME velmora-books)
set(CPACK_PACKAGE_VENDOR "Velmora")
set(CPACK_PACKAGE_CONTACT "Velmora <me@velmora.test>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "personal ledger for income, expenses and debts (Simplified Chinese)")
# As the README says: the sign-in guards the program, not the file.
set(CPACK_PACKAGE_DESCRIPTION
    "Velmora Books records personal income, expenses and debts in one\nledger file and shows them in a grid with totals. The interface is in\nSimplified Chinese. Users sign in with a name and a password, but the\nledger file is not encrypted: anyone who can read it can read the ledger.\n.\nVelmora个人帐本记录个人收入、支出和债务，以表格显示并给出合计。\n用户凭用户名称和密码登录，但帐本文件没有加密：能读取该文件的人都能读到帐本。")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "http://velmora.test/")
# The libraries the programs link come from dpkg-shlibdeps (naming them here
# too would list them twice); the ones loaded at run time (the platform
# plugin, Qt's own Chinese texts, the fonts the forms are drawn with) are
# named here, since no linker sees them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, fonts-noto-cjk, fonts-dejavu-core")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
