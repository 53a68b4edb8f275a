# The hardening Debian builds its programs with (what dpkg-buildflags gives with
# hardening=+all): stack protector, fortified libc calls, position-independent executables,
# and read-only relocations bound at start. None of it changes what a program computes.
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
add_link_options(-Wl,-z,relro -Wl,-z,now)

# Fortified calls need an optimised build, and under the sanitizers they would hide the very
# overflows AddressSanitizer reports.
if(NOT VANTREL_SANITIZE AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  add_compile_definitions(_FORTIFY_SOURCE=2)
endif()
