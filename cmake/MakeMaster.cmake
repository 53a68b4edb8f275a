# The master saver is the linked program with the built-in bitmap file appended whole.
set(tmp ${OUTPUT}.tmp)
execute_process(COMMAND ${CMAKE_COMMAND} -E cat ${PROGRAM} ${IMAGE} OUTPUT_FILE ${tmp} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "could not write ${tmp}")
endif()
file(CHMOD ${tmp} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(RENAME ${tmp} ${OUTPUT})
