# Helpers shared by every folder's CMakeLists.txt.

set(SUITE_BIN_DIR ${CMAKE_BINARY_DIR}/bin)
set(SUITE_RELEASE_DIR ${CMAKE_BINARY_DIR}/release)

# A program's thin executable: lands in build/bin/.
function(suite_program target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SUITE_BIN_DIR})
endfunction()

# A program of the suite: every procedure in the library <name>_lib, which the tests call
# in-process, and the thin executable <name> from <name>_exe.cpp, with its manual page
# man/<name>.1. A fourth utility is a copied folder with its sources listed here and its word in
# the top CMakeLists.txt's SUITE_PARTS: the release, the install, the package and the ship tests
# take their list of programs from the record this function keeps (suite_programs below).
#   suite_add_program(name SOURCES a.cpp b.cpp LIBS platform_dos [EXE_LIBS platform_term])
function(suite_add_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;EXE_LIBS" ${ARGN})
  add_library(${name}_lib STATIC ${ARG_SOURCES})
  target_include_directories(${name}_lib PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name}_lib PUBLIC ${ARG_LIBS})
  add_executable(${name} ${name}_exe.cpp)
  target_link_libraries(${name} PRIVATE ${name}_lib ${ARG_EXE_LIBS})
  suite_program(${name})
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/man/${name}.1)
    message(FATAL_ERROR "${name} has no manual page man/${name}.1")
  endif()
  set_property(GLOBAL APPEND PROPERTY SUITE_PROGRAMS ${name})
endfunction()

# The programs of the suite, in the order their folders were added, into the variable `out`.
function(suite_programs out)
  get_property(programs GLOBAL PROPERTY SUITE_PROGRAMS)
  set(${out} ${programs} PARENT_SCOPE)
endfunction()

# A GoogleTest executable whose cases are registered with CTest under one label. GoogleTest is
# looked for only where tests are built, so that building the programs alone does not need it.
#   suite_gtest(name LABEL label SOURCES a.cpp b.cpp LIBS lib1 lib2)
if(BUILD_TESTING)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
function(suite_gtest name)
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS ${ARG_LABEL})
endfunction()

# Adds the named subfolders of the current folder, one per concern. A named folder that is missing
# (or has no CMakeLists.txt) fails the configuration, and so does a folder on disk that is not
# named: no folder of tests is dropped or left out without a word.
#   suite_add_subfolders(name...)
function(suite_add_subfolders)
  file(GLOB found LIST_DIRECTORIES true CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(name IN LISTS found)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${name} AND NOT name MATCHES "^\\."
       AND NOT name IN_LIST ARGN)
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${name} is not among the folders that "
                          "${CMAKE_CURRENT_LIST_FILE} adds: name it there, or move it out")
    endif()
  endforeach()
  foreach(name IN LISTS ARGN)
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/CMakeLists.txt)
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${name}/CMakeLists.txt is missing: "
                          "${CMAKE_CURRENT_LIST_FILE} adds that folder")
    endif()
    add_subdirectory(${name})
  endforeach()
endfunction()
