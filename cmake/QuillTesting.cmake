# Shared test helpers: every unit test is a GoogleTest program registered with CTest.
enable_testing()
find_package(GTest REQUIRED)
include(GoogleTest)

# quill_add_test(NAME SOURCES... LIBS ...)
function(quill_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QUILL_SOURCE_DIR=${CMAKE_SOURCE_DIR};QUILL_BINARY_DIR=${CMAKE_BINARY_DIR}")
endfunction()
