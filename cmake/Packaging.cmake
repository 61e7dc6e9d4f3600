# What `cmake --install` puts where, and the Debian package cpack makes of it. Only the wallet is
# installed: the devnet and the tests are development tools and stay in the build tree.
include(GNUInstallDirs)

install(TARGETS morvek-light RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES packaging/morvek-light.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/morvek-light.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
install(FILES packaging/io.github.morvek.morvek_light.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The application font is compiled into the program, so its licence travels with the program; the
# copyright file names it with the program's own.
set(MORVEK_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/morvek-light)
install(FILES fonts/LICENSE-DejaVu.txt packaging/copyright DESTINATION ${MORVEK_DOC_DIR})
# The one lintian tag that is no fault, with the reason, where lintian looks for it.
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME morvek-light)

# Debian wants the changelog and the manual page gzip-compressed; -n leaves the name and time out,
# so the same sources give the same bytes.
find_program(MORVEK_GZIP gzip REQUIRED)
set(MORVEK_COMPRESSED_DOCS)
foreach(doc changelog morvek-light.1)
    set(compressed ${CMAKE_CURRENT_BINARY_DIR}/packaging/${doc}.gz)
    add_custom_command(OUTPUT ${compressed}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/packaging
        COMMAND ${MORVEK_GZIP} -9nc ${CMAKE_CURRENT_SOURCE_DIR}/packaging/${doc} > ${compressed}
        DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/packaging/${doc}
        VERBATIM)
    list(APPEND MORVEK_COMPRESSED_DOCS ${compressed})
endforeach()
add_custom_target(morvek-light-docs ALL DEPENDS ${MORVEK_COMPRESSED_DOCS})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz DESTINATION ${MORVEK_DOC_DIR})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/morvek-light.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# cpack's own strip leaves the .comment and .note sections; Debian's packages drop them as well.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                                --strip-unneeded \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/morvek-light\"
                        COMMAND_ERROR_IS_FATAL ANY)
    endif()")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morvek-light)
set(CPACK_PACKAGE_VENDOR "Morvek Light developers")
set(CPACK_PACKAGE_CONTACT "Morvek Light developers <maintainers@morvek-light.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "light desktop wallet for the MVK coin, its tokens and NFTs")
# Lines kept short, as Debian's tools show them unwrapped.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Morvek Light keeps no chain: a remote wallet service does all chain work over"
    "HTTPS. It shows the MVK balance with its dollar value, the transfer history and"
    "the yrc20 tokens and the yrc721 NFTs held, with the NFTs' pictures, receives"
    "with an address and a QR code, and sends coins, tokens and NFTs. It asks for a"
    "payment with a mvk: link and its QR code, and opens mvk: links from browsers"
    "with the send page filled in. The private key is stored sealed under the"
    "user's password."
    "The user interface is in Russian.")
set(CPACK_DEBIAN_PACKAGE_VERSION "${MORVEK_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# morvek-light_0.5~beta_amd64.deb: Debian's own naming, with the architecture dpkg reports.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The run-time dependencies are read off the libraries the program links, as Debian's own packages
# do, so the list cannot drift from the code. The SQLite driver is a plugin Qt loads at run time,
# which dpkg-shlibdeps cannot see, so it is named here; the X11 platform plugin and the TLS backend
# come with libqt6gui6 and libqt6network6. Wayland sessions want Qt's Wayland plugin, but X11 (or
# XWayland) works without it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite")
# Qt's own texts (file dialog, context menus) in the language the wallet chose.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, qt6-translations-l10n")
include(CPack)
