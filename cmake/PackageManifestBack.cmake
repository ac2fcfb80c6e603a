# Run by CPack after its staging install: the manifest it wrote goes, the last real install's
# comes back (none when nothing was installed before), so that `make uninstall` still removes
# what `make install` wrote and nothing of the package's.
set(kept "${CPACK_SUITE_MANIFEST}.before-package")
file(REMOVE "${CPACK_SUITE_MANIFEST}")
if(EXISTS "${kept}")
  file(RENAME "${kept}" "${CPACK_SUITE_MANIFEST}")
endif()
