# The Debian package (./x package): CPack's DEB generator over the install rules, with the
# documentation a Debian package carries and the maintainer scripts that give the keyword
# list's folder to the group sentinel.

# Compressed without timestamps, as Debian wants its documentation.
set(SENTINEL_DEB_DOCS ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${SENTINEL_DEB_DOCS})
foreach(doc sentinel.1 changelog)
    add_custom_command(OUTPUT ${SENTINEL_DEB_DOCS}/${doc}.gz
        COMMAND sh -c "gzip -9n -c '${CMAKE_CURRENT_LIST_DIR}/${doc}' > '${SENTINEL_DEB_DOCS}/${doc}.gz'"
        DEPENDS ${CMAKE_CURRENT_LIST_DIR}/${doc} VERBATIM)
endforeach()
add_custom_target(sentinel_docs ALL
    DEPENDS ${SENTINEL_DEB_DOCS}/sentinel.1.gz ${SENTINEL_DEB_DOCS}/changelog.gz)
install(FILES ${SENTINEL_DEB_DOCS}/sentinel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${SENTINEL_DEB_DOCS}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sentinel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The sentinel developers")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# sentinel_1.00_amd64.deb
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Sentinel Developers <sentinel@packages.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION admin)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop guard that closes windows by keywords in their titles")
# CPack puts the summary first and indents these lines itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "墨枫哨兵 (sentinel) watches the titles of the desktop's windows and asks every
window whose title contains one of its keywords to close, twice a second and
at once when a window appears or changes its title. A password keeps others
from changing the keywords; the program can hide, go on guarding, and start
at every logon. Its interface is in Simplified Chinese.

It guards X11 desktops and wlroots Wayland compositors (sway, Wayfire, labwc,
Hyprland, river). The keyword list is kept in /usr/libexec/sentinel, which
members of the group sentinel may write.")
# The shared libraries' packages are computed; what the program loads at run time is not:
# Qt's Wayland plugin for its windows on a Wayland desktop, adduser for the group.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-wayland, adduser")
# The Chinese font of its texts, and Qt's Chinese texts (是/否 for Yes/No).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-zenhei, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_CURRENT_LIST_DIR}/postinst ${CMAKE_CURRENT_LIST_DIR}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
