# libFuzzer builds: configure a separate build folder with
#   CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DMORVEK_FUZZ=ON -DMORVEK_TESTS=OFF
# (scripts/fuzz.sh does this) and run build/fuzz/fuzz-<name>.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "MORVEK_FUZZ needs clang")
endif()
file(GLOB_RECURSE fuzz_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*.cpp)
list(FILTER fuzz_srcs EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/fuzz/(driver|corpus)/")
foreach(f IN LISTS fuzz_srcs)
  get_filename_component(stem ${f} NAME_WE)
  add_executable(fuzz-${stem} ${f})
  target_include_directories(fuzz-${stem} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_compile_options(fuzz-${stem} PRIVATE ${MORVEK_FUZZ_UI_OPTIONS})
  target_link_options(fuzz-${stem} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(fuzz-${stem} PRIVATE morvek_libs)
endforeach()
