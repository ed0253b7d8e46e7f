# Shared build helpers: each folder's CMakeLists.txt uses these so that
# folders can be added without touching the top level.

find_package(GTest QUIET)
find_package(benchmark QUIET)
include(GoogleTest)

# Adds every sub-folder of DIR that has a CMakeLists.txt, in name order.
function(sg_add_subfolders dir)
  file(GLOB children RELATIVE "${dir}" "${dir}/*")
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY "${dir}/${child}" AND EXISTS "${dir}/${child}/CMakeLists.txt")
      add_subdirectory("${dir}/${child}")
    endif()
  endforeach()
endfunction()

# sg_add_library(NAME SOURCES ... LIBS ...): a static library of src/ code;
# headers are included as "folder/File.h" from src/.
function(sg_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${SG_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# sg_add_test(NAME SOURCES ... LIBS ...): a GoogleTest executable registered with CTest.
# Tests run with the source root as working directory so data/ paths resolve.
function(sg_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE "${SG_SOURCE_DIR}/src" "${SG_SOURCE_DIR}/tests")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE SG_SOURCE_DIR="${SG_SOURCE_DIR}" SG_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} WORKING_DIRECTORY "${SG_SOURCE_DIR}" DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endfunction()

# sg_add_bench(NAME SOURCES ... LIBS ...): a Google Benchmark executable.
function(sg_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE "${SG_SOURCE_DIR}/src" "${SG_SOURCE_DIR}/bench")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE SG_SOURCE_DIR="${SG_SOURCE_DIR}")
endfunction()
