# Run by CPack before it installs the suite into its staging folder: that install writes the
# build's install_manifest.txt anew, listing the package's /usr paths, and `make uninstall` would
# then remove an installed package's files and leave the user's own install. The manifest of the
# last real install waits aside until the packing is done (PackageManifestBack.cmake).
set(kept "${CPACK_SUITE_MANIFEST}.before-package")
file(REMOVE "${kept}")
if(EXISTS "${CPACK_SUITE_MANIFEST}")
  file(RENAME "${CPACK_SUITE_MANIFEST}" "${kept}")
endif()
