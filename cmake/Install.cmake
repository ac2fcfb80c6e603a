# What `make install` (and `cmake --install`) puts where: the three programs in bin, their manual
# pages in share/man/man1 (compressed, as man reads them and as Debian wants them), the README and
# the tmux plugin in share/doc/tallix and share/tallix. `make uninstall` takes away exactly the
# files that the last install wrote, as install_manifest.txt lists them.
include(GNUInstallDirs)

set(SUITE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/tallix)
set(SUITE_PLUGIN_DIR ${CMAKE_INSTALL_DATADIR}/tallix)
suite_programs(suite_install_programs)

# The programs as the release stages them (stripped, and the very bytes sentra.exe is signed
# with), under their Linux names.
foreach(program IN LISTS suite_install_programs)
  install(PROGRAMS ${SUITE_RELEASE_DIR}/${program}.exe DESTINATION ${CMAKE_INSTALL_BINDIR}
    RENAME ${program})
endforeach()

# suite_gzip(source output): output is source compressed as Debian wants it, rebuilt with it.
# gzip -9n: no name and no time stamp in the header, so the same file always packs the same bytes.
function(suite_gzip source output)
  get_filename_component(folder ${output} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${output}
    COMMAND gzip -9n -c ${source} > ${output}
    DEPENDS ${source}
    COMMENT "Compressing ${name}")
endfunction()

set(suite_man_gz "")
foreach(program IN LISTS suite_install_programs)
  set(gz ${CMAKE_BINARY_DIR}/man/${program}.1.gz)
  suite_gzip(${CMAKE_SOURCE_DIR}/man/${program}.1 ${gz})
  list(APPEND suite_man_gz ${gz})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${suite_man_gz})
install(FILES ${suite_man_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES README.md DESTINATION ${SUITE_DOC_DIR})
# The tmux plugin.
install(PROGRAMS tallix.tmux DESTINATION ${SUITE_PLUGIN_DIR})

add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
          -P ${CMAKE_SOURCE_DIR}/cmake/Uninstall.cmake
  COMMENT "Removing what the last install wrote"
  VERBATIM)
