# Floors: each folder of the system builds as one library that links only the floors below it.
# A floor's headers are reachable only through an include root of its own, made in the build
# folder from links to the folder's headers, and a library hands its root on only to the
# libraries that link it. So an include that points up a floor, or into a toolkit's private
# qt/ folder from outside the platform, names a file the compiler cannot see, and the build fails.

set(VANTREL_FLOOR_ROOTS ${CMAKE_BINARY_DIR}/floors)

# vantrel_include_root(ROOT dir FOLDERS folder... [PRIVATE]): links every header of each source
# folder and its sub-folders into ROOT at the same relative path, leaving out the toolkits'
# private qt/ folders; with PRIVATE, the folders are qt/ folders and all of them is linked.
function(vantrel_include_root)
  cmake_parse_arguments(R "PRIVATE" "ROOT" "FOLDERS" ${ARGN})
  file(REMOVE_RECURSE ${R_ROOT})
  foreach(folder ${R_FOLDERS})
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${folder}/*.h)
    if(NOT R_PRIVATE)
      list(FILTER headers EXCLUDE REGEX "(^|/)qt/")
    endif()
    foreach(header ${headers})
      get_filename_component(dir ${R_ROOT}/${header} DIRECTORY)
      file(MAKE_DIRECTORY ${dir})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${header} ${R_ROOT}/${header} SYMBOLIC)
    endforeach()
  endforeach()
  file(MAKE_DIRECTORY ${R_ROOT})
endfunction()

# vantrel_floor(NAME target FOLDERS folder... [LINKS lower...] [QT_LINKS qt-targets...]
#               [EXCLUDE regex]): a static library of the folders' sources, sub-folders
# included. Its include root (the folders' headers) goes to itself and to whoever links it. The
# headers of a qt/ sub-folder, the toolkit's private side, form a second root, NAME_qt, that
# only the platform's libraries and the tests of the toolkit link.
function(vantrel_floor)
  cmake_parse_arguments(F "" "NAME;EXCLUDE" "FOLDERS;LINKS;QT_LINKS" ${ARGN})
  set(sources)
  set(private_folders)
  foreach(folder ${F_FOLDERS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/${folder}/*.h)
    list(APPEND sources ${found})
    if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${folder}/qt)
      list(APPEND private_folders ${folder}/qt)
    endif()
  endforeach()
  if(F_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${F_EXCLUDE}")
  endif()

  add_library(${F_NAME} STATIC ${sources})
  string(REPLACE ";" ":" floor "${F_FOLDERS}")
  set_property(GLOBAL APPEND PROPERTY VANTREL_FLOORS ${floor})
  vantrel_include_root(ROOT ${VANTREL_FLOOR_ROOTS}/${F_NAME} FOLDERS ${F_FOLDERS})
  target_include_directories(${F_NAME} PUBLIC ${VANTREL_FLOOR_ROOTS}/${F_NAME})
  target_link_libraries(${F_NAME} PUBLIC ${F_LINKS})

  if(NOT F_QT_LINKS)
    return()
  endif()
  # The private root: this floor's qt/ headers, with those of the platform floors below.
  add_library(${F_NAME}_qt INTERFACE)
  if(private_folders)
    vantrel_include_root(ROOT ${VANTREL_FLOOR_ROOTS}/${F_NAME}_qt FOLDERS ${private_folders} PRIVATE)
    target_include_directories(${F_NAME}_qt INTERFACE ${VANTREL_FLOOR_ROOTS}/${F_NAME}_qt)
  endif()
  foreach(lower ${F_LINKS})
    if(TARGET ${lower}_qt)
      target_link_libraries(${F_NAME}_qt INTERFACE ${lower}_qt)
    endif()
  endforeach()
  set_target_properties(${F_NAME} PROPERTIES AUTOMOC ON)
  target_link_libraries(${F_NAME} PRIVATE ${F_NAME}_qt ${F_QT_LINKS})
endfunction()

# vantrel_floor_check(TOP folder): after every floor is declared, a check run on every build
# that reads the includes of every floor's files, up to the TOP folder above them all.
function(vantrel_floor_check)
  cmake_parse_arguments(C "" "TOP" "" ${ARGN})
  get_property(floors GLOBAL PROPERTY VANTREL_FLOORS)
  list(APPEND floors ${C_TOP})
  string(REPLACE ";" "|" floors "${floors}")
  add_custom_target(vantrel_floor_check ALL
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DFLOORS=${floors}
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckFloorIncludes.cmake
    COMMENT "Checking that includes point down the floors"
    VERBATIM)
endfunction()
