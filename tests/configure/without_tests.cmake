# cmake -DSOURCE_DIR=... -DSCRATCH=... -DBUILD_TYPE=... -DC_COMPILER=... -DCXX_COMPILER=... -P without_tests.cmake
# Configures the kit in SCRATCH with BUILD_TESTING=OFF, as scripts/view does:
# none of the tests' packages is looked for, no test, benchmark or fuzz
# program is defined, and the programs and the distribution folder are.
include(${CMAKE_CURRENT_LIST_DIR}/scratch_run.cmake)

# Afresh, as a first configure: a cache kept from an earlier run would still
# hold what that run looked for.
run(${CMAKE_COMMAND} --fresh -S ${SOURCE_DIR} -B ${SCRATCH} -G "Unix Makefiles"
  -DBUILD_TESTING=OFF
  -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
  -DCMAKE_C_COMPILER=${C_COMPILER}
  -DCMAKE_CXX_COMPILER=${CXX_COMPILER})

# Every package looked for leaves its folder or files in the cache.
file(STRINGS ${SCRATCH}/CMakeCache.txt looked_for REGEX "^(GTest|GTEST|GMock|GMOCK|benchmark|X11)_")
if(looked_for)
  string(REPLACE ";" "\n" looked_for "${looked_for}")
  message(FATAL_ERROR "a build without tests looked for the tests' packages:\n${looked_for}")
endif()

run(${CMAKE_CTEST_COMMAND} --test-dir ${SCRATCH} -N)
if(NOT run_output MATCHES "Total Tests: 0")
  message(FATAL_ERROR "a build without tests has tests:\n${run_output}")
endif()

run(${CMAKE_COMMAND} --build ${SCRATCH} --target help)
foreach(target quillhlp qhltool install_program command_com kit)
  if(NOT run_output MATCHES "\\.\\.\\. ${target}\n")
    message(FATAL_ERROR "a build without tests lacks ${target}:\n${run_output}")
  endif()
endforeach()
if(run_output MATCHES "\\.\\.\\. ([A-Za-z0-9_]*(_test|_bench|_fuzz|_replay))\n")
  message(FATAL_ERROR "a build without tests defines ${CMAKE_MATCH_1}")
endif()
