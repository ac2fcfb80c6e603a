# Helpers shared by every folder's CMakeLists.txt.

set(SUITE_BIN_DIR ${CMAKE_BINARY_DIR}/bin)
set(SUITE_RELEASE_DIR ${CMAKE_BINARY_DIR}/release)

# A program's thin executable: lands in build/bin/.
function(suite_program target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SUITE_BIN_DIR})
endfunction()

# A GoogleTest executable whose cases are registered with CTest under one label.
#   suite_gtest(name LABEL label SOURCES a.cpp b.cpp LIBS lib1 lib2)
find_package(GTest REQUIRED)
include(GoogleTest)
function(suite_gtest name)
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS ${ARG_LABEL})
endfunction()

# Adds every subfolder of the current folder that holds a CMakeLists.txt: one per concern.
function(suite_add_subfolders)
  file(GLOB subdirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(dir IN LISTS subdirs)
    if(IS_DIRECTORY ${dir} AND EXISTS ${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
