# The Debian package: `cpack -G DEB` in the build folder. Its dependencies are
# computed from the shared libraries that the executable links.

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "quillstone-desktop")
set(CPACK_PACKAGE_VENDOR "QuillStone")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "QuillStone calendar desktop application")
set(CPACK_PACKAGE_DESCRIPTION
    "Shows the hosted QuillStone calendar in a native window, with desktop\n\
notifications, sign-in through the system browser and downloads saved\n\
into the Downloads folder.")
set(CPACK_PACKAGE_CONTACT "QuillStone desktop team <desktop@quillstone.app>")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION "misc")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://app.quillstone.app")
# The shell runs these desktop tools to become the handler of its link scheme
# and to open links and downloads; without them it still runs, with a warning.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "desktop-file-utils, xdg-utils, hunspell-en-us | hunspell-dictionary")
# The web content sandbox: the engine runs both by absolute path. They come
# before the dependencies computed from the shared libraries.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "bubblewrap, xdg-dbus-proxy")
# Load and unload the AppArmor profile, where AppArmor runs.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    "${CMAKE_CURRENT_LIST_DIR}/debian/postinst;${CMAKE_CURRENT_LIST_DIR}/debian/postrm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
