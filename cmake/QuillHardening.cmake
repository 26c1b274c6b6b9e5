# The hardening a distribution expects of the programs it ships, in the builds
# that are optimised (Release, RelWithDebInfo, MinSizeRel): checked buffer
# routines, stack guards, a read-only relocation table bound at start-up, and
# position-independent programs. Debug, sanitizer and fuzz builds go without:
# the checked routines need optimisation, and AddressSanitizer, under which the
# sanitizer and fuzz builds run, does not support them.
include(CheckPIESupported)
check_pie_supported(LANGUAGES C CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

# QUILL_HARDENED is 1 in a build that gets the flags; the package test reads it.
set(quill_optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
if(QUILL_SANITIZE OR QUILL_FUZZ)
  set(QUILL_HARDENED 0)
  # Not even the level a toolchain or the flags it is given set by default.
  add_compile_options(-U_FORTIFY_SOURCE)
else()
  set(QUILL_HARDENED "${quill_optimised}")
  # Undefined first: a toolchain that sets its own level would warn of a redefinition.
  add_compile_options(
    "$<${quill_optimised}:-U_FORTIFY_SOURCE>"
    "$<${quill_optimised}:-D_FORTIFY_SOURCE=3>"
    "$<${quill_optimised}:-fstack-protector-strong>")
  add_link_options("$<${quill_optimised}:LINKER:-z,relro>" "$<${quill_optimised}:LINKER:-z,now>")
endif()
