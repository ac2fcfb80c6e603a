# `make package`: the installed suite (cmake/Install.cmake) as one Debian package, built by CPack.
# Debian wants the manual pages and the changelog compressed with gzip -9n, a copyright file in
# /usr/share/doc/<package>/, stripped programs (the release stages them so) and dependencies as
# dpkg-shlibdeps finds them, and libcups2, which the programs load when they print.
set(SUITE_VERSION ${PROJECT_VERSION})
set(SUITE_MAINTAINER "The suite's maintainers <maintainers@example.org>"
    CACHE STRING "The Maintainer field of the Debian package")

set(suite_changelog_gz ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
suite_gzip(${CMAKE_SOURCE_DIR}/packaging/deb/changelog ${suite_changelog_gz})
add_custom_target(package_changelog ALL DEPENDS ${suite_changelog_gz})
install(FILES packaging/deb/copyright ${suite_changelog_gz} DESTINATION ${SUITE_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tallix)
set(CPACK_PACKAGE_VERSION ${SUITE_VERSION})
set(CPACK_PACKAGE_CONTACT ${SUITE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pop-up calculator, paginating printer and integrity checker")
suite_programs(package_programs)
list(JOIN package_programs ", " package_program_names)
set(CPACK_PACKAGE_DESCRIPTION
  "The console utilities of an MS-DOS text-editing suite, running on Linux:
tallix pops up a programmer's calculator (decimal, hexadecimal, octal and
binary) or an ASCII chart over whatever the terminal shows, in its colours;
pagino prints text files page by page to standard output, a device or a
file; sentra checks the suite's executables for modification.
Programs: ${package_program_names}.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcups is loaded only when a port prints through the print system, so dpkg-shlibdeps, which
# reads what the programs link, cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcups2")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS tmux)  # the plugin pops tallix up over a pane
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Off: the programs come stripped from the release, and stripping them again here could change the
# bytes that sentra's values were computed from.
set(CPACK_STRIP_FILES OFF)
# Folders 0755 whatever the packager's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
# The packing installs through the same rules: the manifest of the user's own install must
# survive it, or `make uninstall` would take the package's files for the install's.
set(CPACK_SUITE_MANIFEST ${CMAKE_BINARY_DIR}/install_manifest.txt)
set(CPACK_INSTALL_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/PackageManifestAside.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/PackageManifestBack.cmake)
include(CPack)
