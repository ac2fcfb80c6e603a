# Removes every file that an install wrote, as its manifest lists them, then the suite's own
# folders if that left them empty. Folders that other software shares (bin, share/man/man1) stay.
# A file already gone is no error. The manifest holds the paths without DESTDIR: give the same
# DESTDIR as to the install.
#   DESTDIR=/scratch cmake -DMANIFEST=build/install_manifest.txt -P cmake/Uninstall.cmake
if(NOT DEFINED MANIFEST OR NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "Nothing to uninstall: no install manifest at '${MANIFEST}'")
endif()

file(STRINGS "${MANIFEST}" installed_files)
set(own_dirs "")
foreach(listed IN LISTS installed_files)
  set(file "$ENV{DESTDIR}${listed}")
  if(IS_SYMLINK "${file}" OR EXISTS "${file}")
    message(STATUS "Removing ${file}")
    file(REMOVE "${file}")
  endif()
  get_filename_component(dir "${file}" DIRECTORY)
  get_filename_component(dir_name "${dir}" NAME)
  if(dir_name STREQUAL "tallix")
    list(APPEND own_dirs "${dir}")
  endif()
endforeach()

list(REMOVE_DUPLICATES own_dirs)
foreach(dir IN LISTS own_dirs)
  file(GLOB left "${dir}/*")
  if(IS_DIRECTORY "${dir}" AND NOT left)
    file(REMOVE_RECURSE "${dir}")
  endif()
endforeach()
