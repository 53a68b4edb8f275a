# Floors: each folder of the system builds as one library that links exactly the floors its
# sources include, and so, the links being public, what those floors link. A floor's headers are
# reachable only through an include root of its own, made in the build folder from links to the
# folder's headers, and a library hands its root on only to the libraries that link it. So an
# include along an edge no floor declares, or into a toolkit's private qt/ folder from outside
# the platform, names a file the compiler cannot see, and the build fails.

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

# vantrel_floor_edges(NAME target FOLDERS folder... [LINKS target...]): records that the
# folders' files belong to the floor NAME and that it links LINKS, for the include check.
function(vantrel_floor_edges)
  cmake_parse_arguments(E "" "NAME" "FOLDERS;LINKS" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY VANTREL_FLOORS ${E_NAME})
  set_property(GLOBAL PROPERTY VANTREL_FLOOR_FOLDERS_${E_NAME} ${E_FOLDERS})
  set_property(GLOBAL PROPERTY VANTREL_FLOOR_LINKS_${E_NAME} ${E_LINKS})
endfunction()

# vantrel_floor(NAME target FOLDERS folder... [LINKS floor...] [QT_LINKS qt-targets...]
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
  vantrel_floor_edges(NAME ${F_NAME} FOLDERS ${F_FOLDERS} LINKS ${F_LINKS})
  vantrel_include_root(ROOT ${VANTREL_FLOOR_ROOTS}/${F_NAME} FOLDERS ${F_FOLDERS})
  target_include_directories(${F_NAME} PUBLIC ${VANTREL_FLOOR_ROOTS}/${F_NAME})
  target_link_libraries(${F_NAME} PUBLIC ${F_LINKS})

  if(NOT F_QT_LINKS)
    return()
  endif()
  # The private root: this floor's qt/ headers, with those of the platform floors it links.
  add_library(${F_NAME}_qt INTERFACE)
  if(private_folders)
    vantrel_include_root(ROOT ${VANTREL_FLOOR_ROOTS}/${F_NAME}_qt FOLDERS ${private_folders} PRIVATE)
    target_include_directories(${F_NAME}_qt INTERFACE ${VANTREL_FLOOR_ROOTS}/${F_NAME}_qt)
  endif()
  foreach(linked ${F_LINKS})
    if(TARGET ${linked}_qt)
      target_link_libraries(${F_NAME}_qt INTERFACE ${linked}_qt)
    endif()
  endforeach()
  set_target_properties(${F_NAME} PROPERTIES AUTOMOC ON)
  target_link_libraries(${F_NAME} PRIVATE ${F_NAME}_qt ${F_QT_LINKS})
endfunction()

# The floors that LINKS names, looking through libraries that only gather others; targets that
# are no floor (Qt, the resources, generated protocols) carry no headers the check reads.
function(vantrel_floor_links_resolved links out)
  get_property(floors GLOBAL PROPERTY VANTREL_FLOORS)
  set(resolved "")
  foreach(link ${links})
    if(link IN_LIST floors)
      list(APPEND resolved ${link})
    elseif(TARGET ${link})
      get_target_property(type ${link} TYPE)
      get_target_property(gathered ${link} INTERFACE_LINK_LIBRARIES)
      if(type STREQUAL "INTERFACE_LIBRARY" AND gathered)
        vantrel_floor_links_resolved("${gathered}" more)
        list(APPEND resolved ${more})
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES resolved)
  set(${out} "${resolved}" PARENT_SCOPE)
endfunction()

# vantrel_floor_check(): after every floor is declared, a check run on every build that reads
# the includes of every floor's files against the links the floors declare, written for it
# into build/floor-edges.cmake.
function(vantrel_floor_check)
  get_property(floors GLOBAL PROPERTY VANTREL_FLOORS)
  set(edges "set(FLOORS ${floors})\n")
  foreach(floor ${floors})
    get_property(folders GLOBAL PROPERTY VANTREL_FLOOR_FOLDERS_${floor})
    get_property(links GLOBAL PROPERTY VANTREL_FLOOR_LINKS_${floor})
    vantrel_floor_links_resolved("${links}" links)
    string(APPEND edges "set(FOLDERS_${floor} ${folders})\nset(LINKS_${floor} ${links})\n")
  endforeach()
  set(edges_file ${CMAKE_BINARY_DIR}/floor-edges.cmake)
  file(GENERATE OUTPUT ${edges_file} CONTENT "${edges}")
  add_custom_target(vantrel_floor_check ALL
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DEDGES=${edges_file}
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckFloorIncludes.cmake
    COMMENT "Checking that includes follow the floors' links"
    VERBATIM)
endfunction()
