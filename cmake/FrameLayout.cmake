# The saver's frame path linked side by side. A frame runs after a sleep of 16 to 50 ms, with
# the processor's caches cold, and what it costs is mostly fetching its code: placed together
# (cmake/saver-frame-functions.txt, made by tools/order-frame-functions.sh), the functions it
# runs sit in a few pages. Each function gets a section of its own so that the linker can move
# it; the order needs lld, and without it the program links as usual, only slower a frame.
include(CheckLinkerFlag)
add_compile_options(-ffunction-sections)
check_linker_flag(CXX "-fuse-ld=lld" VANTREL_LINKER_LLD)
set(VANTREL_FRAME_ORDER ${CMAKE_CURRENT_LIST_DIR}/saver-frame-functions.txt)

# vantrel_order_frame_path(TARGET): links TARGET with the frame path in order.
function(vantrel_order_frame_path target)
  if(NOT VANTREL_LINKER_LLD)
    return()
  endif()
  target_link_options(${target} PRIVATE -fuse-ld=lld "LINKER:--symbol-ordering-file=${VANTREL_FRAME_ORDER}"
    "LINKER:--no-warn-symbol-ordering")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${VANTREL_FRAME_ORDER})
endfunction()
