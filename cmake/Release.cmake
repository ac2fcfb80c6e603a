# The suite as it ships, staged in build/release: the built programs under the suite's names,
# brisk.exe and lumen.exe when the build is given them (SUITE_BRISK_EXE, SUITE_LUMEN_EXE), and
# sentra.exe, whose expected_table holds the check values of the staged files. Part of the default
# build; a file the build is not given is not staged, and its entry in the table is 0. The suite's
# own programs are staged stripped, as they ship: `make install` and the package install these
# very files, so that the installed programs are the bytes sentra's values were computed from.
#
# The chain: tallix, pagino -> staged tallix.exe, pagino.exe -> sentra_sign writes the table's
# source -> sentra relinks -> staged sentra.exe. A change to any staged file re-signs.

file(MAKE_DIRECTORY ${SUITE_RELEASE_DIR})

# The programs carry their own copy of the C++ run time and of GCC's support library, so that they
# start without loading libstdc++ and libgcc_s (about a millisecond of every run of sentra) and
# run wherever the C library is. The release stages these very programs. The sanitizers bring
# their own run time, which wants the shared libstdc++: a sanitized build links as usual.
suite_programs(suite_release_programs)
if(NOT SUITE_SANITIZE)
  foreach(program IN LISTS suite_release_programs)
    target_link_options(${program} PRIVATE -static-libstdc++ -static-libgcc)
  endforeach()
endif()
set(suite_release_staged "")
set(suite_release_sign_args "")

# suite_release_stage(name [source [target]]): stages one file from a source path (a generator
# expression is fine); with a target, the file is that program of ours, rebuilt with it and
# stripped. Without a source the file is absent, and an earlier build's copy goes, so that no
# stale file stands there.
macro(suite_release_stage name)
  set(staged_file ${SUITE_RELEASE_DIR}/${name})
  set(stage_from "${ARGN}")
  if(NOT "${stage_from}" STREQUAL "")
    set(stage_strip "")
    if(${ARGC} GREATER 2)
      set(stage_strip COMMAND ${CMAKE_STRIP} ${staged_file})
    endif()
    add_custom_command(OUTPUT ${staged_file}
      COMMAND ${CMAKE_COMMAND} -E copy ${ARGV1} ${staged_file}
      ${stage_strip}
      DEPENDS ${stage_from}
      COMMENT "Staging ${name}"
      VERBATIM)
    list(APPEND suite_release_staged ${staged_file})
    list(APPEND suite_release_sign_args ${staged_file})
  else()
    file(REMOVE ${staged_file})
    list(APPEND suite_release_sign_args -)
  endif()
endmacro()

# In the order of sentra's check list: the editor, the help viewer and the two programs of ours
# that sentra checks. Every other program of the suite is staged as it is, after sentra signs.
set(suite_release_checked tallix pagino)
suite_release_stage(brisk.exe "${SUITE_BRISK_EXE}")
suite_release_stage(lumen.exe "${SUITE_LUMEN_EXE}")
foreach(program IN LISTS suite_release_checked)
  suite_release_stage(${program}.exe $<TARGET_FILE:${program}> ${program})
endforeach()

set(suite_release_table ${CMAKE_BINARY_DIR}/generated/sentra/release_table.cpp)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/generated/sentra)
add_custom_command(OUTPUT ${suite_release_table}
  COMMAND sentra_sign ${suite_release_table} ${suite_release_sign_args}
  DEPENDS sentra_sign ${suite_release_staged}
  COMMENT "Signing the release: sentra's expected_table"
  VERBATIM)
add_custom_target(sentra_release_table DEPENDS ${suite_release_table})
target_sources(sentra PRIVATE ${suite_release_table})
add_dependencies(sentra sentra_release_table)
foreach(program IN LISTS suite_release_programs)
  if(NOT program IN_LIST suite_release_checked)
    suite_release_stage(${program}.exe $<TARGET_FILE:${program}> ${program})
  endif()
endforeach()

add_custom_target(release ALL DEPENDS ${suite_release_staged})
