# Checks of the distribution, included by dist/CMakeLists.txt once the layout it
# installs is known (tests/CMakeLists.txt does not add this folder: it has no
# CMakeLists.txt of its own).
set(dist_test_dir ${CMAKE_SOURCE_DIR}/tests/dist)
string(REPLACE ";" " " icon_sizes "${QUILL_ICON_SIZES}")
set(dist_test_definitions
  QUILL_SOURCE_DIR_DEFAULT="${CMAKE_SOURCE_DIR}"
  QUILL_BINARY_DIR_DEFAULT="${CMAKE_BINARY_DIR}"
  QUILL_CMAKE_COMMAND="${CMAKE_COMMAND}"
  QUILL_CPACK_COMMAND="${CMAKE_CPACK_COMMAND}"
  QUILL_KIT_DIR="${QUILL_KIT_DIR}"
  QUILL_BINDIR="${CMAKE_INSTALL_BINDIR}"
  QUILL_DATA_DESTINATION="${QUILL_DATA_DESTINATION}"
  QUILL_KIT_DESTINATION="${QUILL_KIT_DESTINATION}"
  QUILL_MANDIR="${CMAKE_INSTALL_MANDIR}"
  QUILL_ICON_SIZES="${icon_sizes}"
  QUILL_HARDENED_BUILD=${QUILL_HARDENED}
  QUILL_VERSION="${PROJECT_VERSION}")

# What an installation takes from the build besides the programs.
set(dist_built kit quill_man_pages quill_icons)

add_library(quill_dist_test_support STATIC ${dist_test_dir}/dist_test_support.cpp)
target_compile_definitions(quill_dist_test_support PUBLIC ${dist_test_definitions})
target_include_directories(quill_dist_test_support PUBLIC ${dist_test_dir})
target_link_libraries(quill_dist_test_support PUBLIC quill_test_commands quill_test_files)

# The installed tree and the distribution folder, installing onto a sandbox drive.
quill_add_test(quill_dist_install_test
  SOURCES ${dist_test_dir}/install_tree_test.cpp ${dist_test_dir}/kit_folder_test.cpp
  LIBS quill_dist_test_support quill_test_pty)
add_dependencies(quill_dist_install_test ${dist_built})

# The Debian package, built by CPack inside the test.
quill_add_test(quill_dist_package_test
  SOURCES ${dist_test_dir}/package_test.cpp
  LIBS quill_dist_test_support)
add_dependencies(quill_dist_package_test ${dist_built})

# The package a Debian packager builds from the sources (debian/, with
# dpkg-buildpackage); it builds the programs again in a copy of the sources,
# four compilers at once, in about half a minute. Label: package.
quill_add_test(quill_dist_source_package_test
  SOURCES ${dist_test_dir}/source_package_test.cpp
  LIBS quill_dist_test_support)
add_dependencies(quill_dist_source_package_test ${dist_built})
set_tests_properties(quill_dist_source_package_test PROPERTIES PROCESSORS 4 LABELS package TIMEOUT 1200)
set_tests_properties(quill_dist_package_test PROPERTIES LABELS package)
