# vantrel_embed(TARGET name FILES f1 f2 ...): compiles the files into the target as named byte
# arrays, found at run time through resources/Resources.h by their file names.
function(vantrel_embed)
  cmake_parse_arguments(E "" "TARGET" "FILES" ${ARGN})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${E_TARGET}_data.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${out} "-DFILES=${E_FILES}" -P ${PROJECT_SOURCE_DIR}/cmake/EmbedFiles.cmake
    DEPENDS ${E_FILES} ${PROJECT_SOURCE_DIR}/cmake/EmbedFiles.cmake
    COMMENT "Embedding resources"
    VERBATIM)
  target_sources(${E_TARGET} PRIVATE ${out})
endfunction()
