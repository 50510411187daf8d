# The Debian package (`tools/package`): cpack -G DEB on the package preset's Release build
# installs what `cmake --install` does under /usr, the program in /usr/games. The libraries it needs are read off the program by
# dpkg-shlibdeps; the font the HUD draws with is a file it opens, so it is named by hand.
set(CPACK_PACKAGE_NAME gobble-run)
set(CPACK_PACKAGE_VENDOR "The Gobble Run developers")
set(CPACK_PACKAGE_CONTACT "The Gobble Run developers <gobble-run@users.noreply.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D casual runner: pile food on your head, feed the eaters")
# Lines of at most 80 characters, as dpkg shows them.
set(CPACK_PACKAGE_DESCRIPTION
    "Drag left and right to steer, run through food to pile it on your head and\n\
keep the pile from swaying apart; spoons, knives, rolling pins, hands and forks\n\
knock food off it. At the finish the pile is shared out to five eaters whose\n\
mouths multiply the level's points.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${GOBBLE_HOMEPAGE}")
set(CPACK_RESOURCE_FILE_LICENSE "${CMAKE_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
include(CPack)
