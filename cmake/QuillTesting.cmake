# Shared test helpers: every unit test is a GoogleTest program registered with
# CTest. Included only with BUILD_TESTING, so a test declared where the build
# has none fails the configure.
enable_testing()
find_package(GTest REQUIRED)

# Environment of every test: where the sources and the build are, the leak
# checker's list of library-internal allocations that live as long as the
# process, and a session bus address that leads nowhere. Without one, SDL's
# start has the D-Bus library fork a helper to find the bus; in a sanitized
# build the forked child can inherit the sanitizer's allocator locked by one of
# the viewer's threads and hang, and its parent with it, before any window.
set(QUILL_TEST_ENVIRONMENT
  "QUILL_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
  "QUILL_BINARY_DIR=${CMAKE_BINARY_DIR}"
  "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/lsan.supp:print_suppressions=0"
  "DBUS_SESSION_BUS_ADDRESS=unix:path=${CMAKE_BINARY_DIR}/no-session-bus")

# quill_add_test(NAME SOURCES... LIBS ...)
function(quill_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # One CTest test per program; the program's own output names the failing cases.
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  # What a program remembers between runs stays in the build, one folder a test program.
  set_tests_properties(${name} PROPERTIES ENVIRONMENT
    "${QUILL_TEST_ENVIRONMENT};XDG_STATE_HOME=${CMAKE_BINARY_DIR}/test-state/${name}")
endfunction()

# quill_add_fuzzer(NAME SOURCES... LIBS ... CORPUS dir)
# Always builds NAME_replay, which runs the target over the corpus as a CTest test;
# with QUILL_FUZZ (clang, every library sanitized) also builds NAME, the libFuzzer
# program, into the build's fuzzers/ folder, where fuzz/run finds every one of them.
function(quill_add_fuzzer name)
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name}_replay ${F_SOURCES} ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
  target_link_libraries(${name}_replay PRIVATE ${F_LIBS})
  set_target_properties(${name}_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name}.corpus COMMAND ${name}_replay ${F_CORPUS})
  set_tests_properties(${name}.corpus PROPERTIES ENVIRONMENT "${QUILL_TEST_ENVIRONMENT}")
  if(QUILL_FUZZ)
    add_executable(${name} ${F_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzzers)
    set_property(GLOBAL APPEND PROPERTY QUILL_FUZZERS ${name})
    set_property(GLOBAL PROPERTY QUILL_FUZZER_CORPUS_${name} ${F_CORPUS})
  endif()
endfunction()
