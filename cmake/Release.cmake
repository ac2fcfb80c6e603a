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

# sentra's check list, in its order, as the checker and the signer take it: the names of
# sentra/check_files.h, one a line. A name that is a program of the suite is that program; any
# other comes from the file the build is given as SUITE_<NAME>_EXE (SUITE_BRISK_EXE for
# brisk.exe). Every other program of the suite is staged as it is, after sentra signs.
set(suite_check_files_header ${PROJECT_SOURCE_DIR}/sentra/check_files.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${suite_check_files_header})
file(STRINGS ${suite_check_files_header} suite_check_file_lines REGEX "^ +\"[a-z0-9_]+\\.exe\",$")
set(suite_release_checked "")
foreach(line IN LISTS suite_check_file_lines)
  string(REGEX REPLACE "^ +\"([a-z0-9_]+)\\.exe\",$" "\\1" checked "${line}")
  list(APPEND suite_release_checked ${checked})
endforeach()
file(STRINGS ${suite_check_files_header} suite_check_files_line REGEX "^constexpr int CHECK_FILES = ")
string(REGEX REPLACE "^constexpr int CHECK_FILES = ([0-9]+).*$" "\\1" suite_check_files_count
       "${suite_check_files_line}")
list(LENGTH suite_release_checked suite_release_checked_count)
if(NOT suite_release_checked_count EQUAL suite_check_files_count)
  message(FATAL_ERROR "sentra/check_files.h names ${suite_release_checked_count} files, where "
                      "CHECK_FILES is ${suite_check_files_count}")
endif()
foreach(checked IN LISTS suite_release_checked)
  if(checked IN_LIST suite_release_programs)
    suite_release_stage(${checked}.exe $<TARGET_FILE:${checked}> ${checked})
  else()
    string(TOUPPER ${checked} checked_upper)
    suite_release_stage(${checked}.exe "${SUITE_${checked_upper}_EXE}")
  endif()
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
