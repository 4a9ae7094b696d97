# libFuzzer builds: configure a separate build folder with
#   CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DMORVEK_FUZZ=ON -DMORVEK_TESTS=OFF
# (scripts/fuzz.sh does this) and run build/fuzz/fuzz-<name>.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "MORVEK_FUZZ needs clang")
endif()
file(GLOB_RECURSE fuzz_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*.cpp)
list(FILTER fuzz_srcs EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/fuzz/(driver|corpus)/")
# This build leaves the interface out: of the targets over it, only those
# that reach no further than its share here (CMakeLists.txt) are built.
set(interface_slice bench_trigger cloud_files decorations hub_scene input_mappers interface_files picture_transforms run_switches
    scene_values
    scenario_rows settings story_show text_edit)
foreach(f IN LISTS fuzz_srcs)
  get_filename_component(stem ${f} NAME_WE)
  if(f MATCHES "^${CMAKE_SOURCE_DIR}/fuzz/ui/" AND NOT stem IN_LIST interface_slice)
    continue()
  endif()
  add_executable(fuzz-${stem} ${f})
  target_include_directories(fuzz-${stem} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_link_options(fuzz-${stem} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(fuzz-${stem} PRIVATE morvek_libs)
endforeach()
