# cmake -DSOURCE_DIR=... -DEDGES=floor-edges.cmake -P CheckFloorIncludes.cmake
#
# The include roots stop a source file from reaching a floor it does not link, but a header is
# compiled only where it is included: one that only other floors include could name a floor its
# own does not link, unseen. EDGES sets FLOORS, and for each floor FOLDERS_floor (its folders)
# and LINKS_floor (the floors it links directly). This check reads every header and source of
# the floors and fails when an include names a floor that the file's own floor does not link,
# directly or through the floors it links, or a toolkit's private qt/ folder from outside the
# platform.
cmake_minimum_required(VERSION 3.25)

include(${EDGES})

set(folders "")
foreach(floor ${FLOORS})
  foreach(folder ${FOLDERS_${floor}})
    set(floor_of_${folder} ${floor})
    list(APPEND folders ${folder})
  endforeach()
endforeach()

# What a floor reaches: the floors it links, and all that those reach.
foreach(floor ${FLOORS})
  set(reached "")
  set(pending ${LINKS_${floor}})
  while(pending)
    list(POP_FRONT pending next)
    if(NOT next IN_LIST reached)
      list(APPEND reached ${next})
      list(APPEND pending ${LINKS_${next}})
    endif()
  endwhile()
  set(reached_by_${floor} ${reached})
endforeach()

# The folder of FOLDERS a path lies in: the longest one it starts with.
function(folder_of path out)
  set(best "")
  foreach(folder ${folders})
    string(LENGTH "${folder}/" length)
    string(SUBSTRING "${path}" 0 ${length} start)
    string(LENGTH "${best}" best_length)
    if(start STREQUAL "${folder}/" AND length GREATER best_length)
      set(best ${folder})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

set(faults "")
foreach(folder ${folders})
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(file ${files})
    folder_of(${file} own_folder)
    if(NOT own_folder STREQUAL folder)
      continue() # a sub-folder that is a folder of its own is read with it
    endif()
    set(own ${floor_of_${folder}})
    file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" included "${line}")
      folder_of(${included} target_folder)
      if(target_folder STREQUAL "")
        continue()
      endif()
      set(target ${floor_of_${target_folder}})
      if(NOT target STREQUAL own AND NOT target IN_LIST reached_by_${own})
        string(APPEND faults
          "  ${file} (floor ${own}) includes ${included} (floor ${target}), which floor ${own} does not link\n")
      endif()
      if(included MATCHES "(^|/)qt/" AND NOT file MATCHES "^platform/")
        string(APPEND faults "  ${file} includes ${included}, private to the platform's Qt side\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Includes must follow the floors' declared links:\n${faults}")
endif()
