# One static library per module group. A group owns folders under src/; the
# folders' sources are globbed so adding a file needs no edit here.

add_library(morvek_common INTERFACE)
target_include_directories(morvek_common INTERFACE ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(morvek_common INTERFACE Threads::Threads)

set_property(GLOBAL PROPERTY MORVEK_GROUPS "")
set_property(GLOBAL PROPERTY MORVEK_CLAIMED_DIRS "")

function(morvek_group name)
  cmake_parse_arguments(G "" "" "DIRS;EXCLUDE;LIBS" ${ARGN})
  set(srcs "")
  foreach(d IN LISTS G_DIRS)
    file(GLOB_RECURSE s CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${d}/*.cpp ${CMAKE_SOURCE_DIR}/src/${d}/*.c)
    list(APPEND srcs ${s})
  endforeach()
  foreach(e IN LISTS G_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/src/${e}(/|$)")
  endforeach()
  set_property(GLOBAL APPEND PROPERTY MORVEK_CLAIMED_DIRS ${G_DIRS})
  set_property(GLOBAL PROPERTY MORVEK_GROUP_DIRS_${name} ${G_DIRS})
  set_property(GLOBAL PROPERTY MORVEK_GROUP_EXCLUDE_${name} ${G_EXCLUDE})
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_link_libraries(${name} PUBLIC morvek_common ${G_LIBS})
    set_property(GLOBAL APPEND PROPERTY MORVEK_GROUPS ${name})
  endif()
endfunction()

# A folder under src/ that no group claims would be silently left out.
function(morvek_check_groups)
  get_property(claimed GLOBAL PROPERTY MORVEK_CLAIMED_DIRS)
  list(APPEND claimed ui entry)
  file(GLOB tops LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/src/*)
  foreach(t IN LISTS tops)
    if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/src/${t} AND NOT t IN_LIST claimed)
      message(FATAL_ERROR "src/${t} belongs to no module group (see CMakeLists.txt)")
    endif()
  endforeach()
endfunction()

# Groups call each other in both directions (the panic report reaches
# telemetry, telemetry logs), so they link as one rescanned group.
function(morvek_all_libraries name)
  get_property(groups GLOBAL PROPERTY MORVEK_GROUPS)
  add_library(${name} INTERFACE)
  string(REPLACE ";" "," joined "${groups}")
  target_link_libraries(${name} INTERFACE morvek_common "$<LINK_GROUP:RESCAN,${joined}>")
endfunction()

find_package(Git QUIET)
set(MORVEK_BUILD_INFO ${CMAKE_BINARY_DIR}/generated/build_info.hpp)
set(MORVEK_BUILD_INFO_ARGS -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DOUTPUT=${MORVEK_BUILD_INFO}
  -DVERSION=${PROJECT_VERSION} -DGIT_EXECUTABLE=${GIT_EXECUTABLE})
execute_process(COMMAND ${CMAKE_COMMAND} ${MORVEK_BUILD_INFO_ARGS} -P ${CMAKE_SOURCE_DIR}/cmake/build_info.cmake)
add_custom_target(morvek_build_info
  COMMAND ${CMAKE_COMMAND} ${MORVEK_BUILD_INFO_ARGS} -P ${CMAKE_SOURCE_DIR}/cmake/build_info.cmake
  BYPRODUCTS ${MORVEK_BUILD_INFO} VERBATIM)
