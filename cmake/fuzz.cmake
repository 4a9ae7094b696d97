# libFuzzer builds: configure a separate build folder with
#   CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DMORVEK_FUZZ=ON -DMORVEK_TESTS=OFF
# (scripts/fuzz.sh does this) and run build/fuzz/fuzz-<name>.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "MORVEK_FUZZ needs clang")
endif()
file(GLOB fuzz_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*.cpp)
foreach(f IN LISTS fuzz_srcs)
  get_filename_component(stem ${f} NAME_WE)
  # Targets over the interface text need the interface, which this build leaves out.
  if(stem MATCHES "^ui_" AND NOT TARGET morvek_ui)
    continue()
  endif()
  add_executable(fuzz-${stem} ${f})
  target_link_options(fuzz-${stem} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(fuzz-${stem} PRIVATE morvek_libs)
endforeach()
