# cmake -DSOURCE_DIR=... -DFLOORS="folder|folder:folder|..." -P CheckFloorIncludes.cmake
#
# The include roots stop a source file from reaching up a floor, but a header is compiled only
# where it is included: one that only higher floors include could name a floor above its own
# unseen. This check reads every header and source of the floors, bottom to top in FLOORS, and
# fails when an include names a floor above the file's own, or a toolkit's private qt/ folder
# from outside the platform. Folders joined by ":" make one floor.
cmake_minimum_required(VERSION 3.25)

string(REPLACE "|" ";" floors "${FLOORS}")
set(FLOORS "")
set(rank 0)
foreach(floor ${floors})
  string(REPLACE ":" ";" folders "${floor}")
  foreach(folder ${folders})
    set(rank_of_${folder} ${rank})
    list(APPEND FLOORS ${folder})
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()

# The floor a path lies in: the longest folder of FLOORS it starts with.
function(floor_of path out)
  set(best "")
  foreach(folder ${FLOORS})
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
foreach(folder ${FLOORS})
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(file ${files})
    floor_of(${file} own)
    if(NOT own STREQUAL folder)
      continue() # a sub-folder that is a floor of its own is read with that floor
    endif()
    file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" included "${line}")
      floor_of(${included} target)
      if(target STREQUAL "")
        continue()
      endif()
      if(${rank_of_${target}} GREATER ${rank_of_${own}})
        string(APPEND faults "  ${file} (${own}) includes ${included} (${target}, a floor above)\n")
      endif()
      if(included MATCHES "(^|/)qt/" AND NOT file MATCHES "^platform/")
        string(APPEND faults "  ${file} includes ${included}, private to the platform's Qt side\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Includes must point down the floors:\n${faults}")
endif()
