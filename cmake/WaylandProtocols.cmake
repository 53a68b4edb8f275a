# vantrel_wayland_protocols(TARGET name PROTOCOLS xml...): a static library of the client code
# wayland-scanner makes from each protocol description at build time, with its headers
# (NAME-client-protocol.h) on the include path of whoever links it.
find_program(WAYLAND_SCANNER wayland-scanner REQUIRED)

function(vantrel_wayland_protocols)
  cmake_parse_arguments(P "" "TARGET" "PROTOCOLS" ${ARGN})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${P_TARGET})
  file(MAKE_DIRECTORY ${out})
  set(sources)
  foreach(xml ${P_PROTOCOLS})
    get_filename_component(name ${xml} NAME_WE)
    add_custom_command(OUTPUT ${out}/${name}-client-protocol.h ${out}/${name}-protocol.c
      COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${out}/${name}-client-protocol.h
      COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${out}/${name}-protocol.c
      DEPENDS ${xml}
      COMMENT "Making the client code of the Wayland protocol ${name}"
      VERBATIM)
    list(APPEND sources ${out}/${name}-client-protocol.h ${out}/${name}-protocol.c)
  endforeach()
  add_library(${P_TARGET} STATIC ${sources})
  set_target_properties(${P_TARGET} PROPERTIES LINKER_LANGUAGE C)
  target_include_directories(${P_TARGET} PUBLIC ${out})
endfunction()
