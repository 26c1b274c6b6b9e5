# cmake -DSOURCE_DIR=... -DSCRATCH=... -DBUILD_TYPE=... -DC_COMPILER=... -DCXX_COMPILER=... -P ninja_build.cmake
# Configures the kit with Ninja in SCRATCH, has Ninja read its whole graph and
# builds the installer, whose shipped name, install, is also CMake's own target.
find_program(ninja NAMES ninja ninja-build)
if(NOT ninja)
  message("SKIP: ninja is not installed (scripts/setup installs it)")
  return()
endif()

include(${CMAKE_CURRENT_LIST_DIR}/scratch_run.cmake)

run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${SCRATCH} -G Ninja
  -DCMAKE_MAKE_PROGRAM=${ninja}
  -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
  -DCMAKE_C_COMPILER=${C_COMPILER}
  -DCMAKE_CXX_COMPILER=${CXX_COMPILER})
# Every rule of every target, none run: Ninja refuses a graph in which two rules
# make one name as soon as it reads it.
run(${ninja} -C ${SCRATCH} -n all)
run(${CMAKE_COMMAND} --build ${SCRATCH} --target install_program --parallel 4)
run(${SCRATCH}/bin/install --help)
if(NOT run_output MATCHES "^Usage: install")
  message(FATAL_ERROR "bin/install --help printed no help:\n${run_output}")
endif()
