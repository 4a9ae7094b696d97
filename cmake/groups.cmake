# Layers of the house: one static library per module group. The groups are
# declared bottom-up in CMakeLists.txt and each links only the one declared
# before it (and so everything below); scripts/check-layout.sh reads the same
# declarations to refuse an include of a higher group. A group owns one folder
# under src/; its sources are globbed so adding a file needs no edit here.

include(${CMAKE_CURRENT_LIST_DIR}/unity.cmake)

add_library(morvek_common INTERFACE)
target_include_directories(morvek_common INTERFACE ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(morvek_common INTERFACE Threads::Threads)

set_property(GLOBAL PROPERTY MORVEK_GROUPS "")
set_property(GLOBAL PROPERTY MORVEK_CLAIMED_DIRS "")
set_property(GLOBAL PROPERTY MORVEK_TOP_GROUP "")

function(morvek_group name)
  cmake_parse_arguments(G "" "DIRS" "LIBS" ${ARGN})
  if(NOT G_DIRS OR G_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "morvek_group(${name}): one DIRS folder and LIBS only")
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${G_DIRS}/*.cpp ${CMAKE_SOURCE_DIR}/src/${G_DIRS}/*.c)
  set_property(GLOBAL APPEND PROPERTY MORVEK_CLAIMED_DIRS ${G_DIRS})
  set_property(GLOBAL PROPERTY MORVEK_GROUP_DIR_${name} ${G_DIRS})
  get_property(below GLOBAL PROPERTY MORVEK_TOP_GROUP)
  if(NOT below)
    set(below morvek_common)
  endif()
  # A group without sources yet is an interface library, so the chain holds.
  if(srcs)
    morvek_unity(srcs ${name} ${CMAKE_SOURCE_DIR}/src ${srcs})
    add_library(${name} STATIC ${srcs})
    target_link_libraries(${name} PUBLIC ${below} ${G_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${below} ${G_LIBS})
  endif()
  set_property(GLOBAL APPEND PROPERTY MORVEK_GROUPS ${name})
  set_property(GLOBAL PROPERTY MORVEK_TOP_GROUP ${name})
endfunction()

# A folder under src/ (or src/ui/) that no group claims would be silently
# left out; so would a source file beside the group folders, but for the
# process entry.
function(morvek_check_groups)
  get_property(claimed GLOBAL PROPERTY MORVEK_CLAIMED_DIRS)
  list(APPEND claimed ui ui/kit)
  # The libFuzzer build leaves the App and the entry out.
  if(MORVEK_FUZZ)
    list(APPEND claimed ui/app entry)
  endif()
  file(GLOB tops LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/src/* ${CMAKE_SOURCE_DIR}/src/ui/* ${CMAKE_SOURCE_DIR}/src/ui/kit/*)
  foreach(t IN LISTS tops)
    if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/src/${t})
      if(NOT t IN_LIST claimed)
        message(FATAL_ERROR "src/${t} belongs to no module group (see CMakeLists.txt)")
      endif()
    elseif(NOT t STREQUAL "main.cpp")
      message(FATAL_ERROR "src/${t} sits beside the group folders: it belongs in one of them")
    endif()
  endforeach()
endfunction()

# Everything: the top group, which carries all below it.
function(morvek_all_libraries name)
  get_property(top GLOBAL PROPERTY MORVEK_TOP_GROUP)
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE ${top})
endfunction()

find_package(Git QUIET)
# The version alone, in a header of its own: it changes with a release,
# not with every commit as build_info.hpp does.
configure_file(${CMAKE_SOURCE_DIR}/cmake/program_version.hpp.in ${CMAKE_BINARY_DIR}/generated/program_version.hpp @ONLY)
set(MORVEK_BUILD_INFO ${CMAKE_BINARY_DIR}/generated/build_info.hpp)
set(MORVEK_BUILD_INFO_ARGS -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DOUTPUT=${MORVEK_BUILD_INFO}
  -DVERSION=${PROJECT_VERSION} -DGIT_EXECUTABLE=${GIT_EXECUTABLE})
execute_process(COMMAND ${CMAKE_COMMAND} ${MORVEK_BUILD_INFO_ARGS} -P ${CMAKE_SOURCE_DIR}/cmake/build_info.cmake)
add_custom_target(morvek_build_info
  COMMAND ${CMAKE_COMMAND} ${MORVEK_BUILD_INFO_ARGS} -P ${CMAKE_SOURCE_DIR}/cmake/build_info.cmake
  BYPRODUCTS ${MORVEK_BUILD_INFO} VERBATIM)
