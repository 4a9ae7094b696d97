# Tests mirror src/: tests/<folder>/..._test.cpp belongs to the group owning
# src/<folder>. Each group gets one GoogleTest binary. Other .cpp files under
# tests/support are shared helpers linked into every test binary.
include(GoogleTest)

file(GLOB_RECURSE support_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
if(support_srcs)
  add_library(morvek_test_support STATIC ${support_srcs})
  target_link_libraries(morvek_test_support PUBLIC morvek_libs GTest::gtest GTest::gmock PkgConfig::SNDFILE)
else()
  add_library(morvek_test_support INTERFACE)
  target_link_libraries(morvek_test_support INTERFACE morvek_libs GTest::gtest GTest::gmock PkgConfig::SNDFILE)
endif()
target_include_directories(morvek_test_support INTERFACE ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(morvek_test_support INTERFACE
  MORVEK_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  MORVEK_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")

function(morvek_group_tests group)
  get_property(dirs GLOBAL PROPERTY MORVEK_GROUP_DIRS_${group})
  get_property(excl GLOBAL PROPERTY MORVEK_GROUP_EXCLUDE_${group})
  set(srcs "")
  foreach(d IN LISTS dirs)
    file(GLOB_RECURSE s CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${d}/*_test.cpp)
    list(APPEND srcs ${s})
  endforeach()
  foreach(e IN LISTS excl)
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/tests/${e}(/|$)")
  endforeach()
  if(srcs)
    string(REPLACE "morvek_" "" short ${group})
    set(exe morvek_tests_${short})
    add_executable(${exe} ${srcs})
    target_link_libraries(${exe} PRIVATE morvek_test_support GTest::gtest_main)
    gtest_discover_tests(${exe} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen")
  endif()
endfunction()

foreach(g morvek_base morvek_qm morvek_rules morvek_pack morvek_net morvek_tools morvek_shell morvek_ui morvek_app)
  morvek_group_tests(${g})
endforeach()

# Benchmarks: one binary per file, each holding its reference beside it.
file(GLOB_RECURSE bench_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
foreach(b IN LISTS bench_srcs)
  get_filename_component(stem ${b} NAME_WE)
  add_executable(bench_${stem} ${b})
  target_link_libraries(bench_${stem} PRIVATE morvek_libs benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(bench_${stem} PRIVATE MORVEK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endforeach()

# Fuzz targets also build with g++ as plain programs over their seed corpus
# plus a fixed number of mutations, so every run of the tests exercises them.
# Those in fuzz/ui need the interface, which the libFuzzer build leaves out.
file(GLOB fuzz_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*.cpp ${CMAKE_SOURCE_DIR}/fuzz/ui/*.cpp)
foreach(f IN LISTS fuzz_srcs)
  get_filename_component(stem ${f} NAME_WE)
  add_executable(fuzz_${stem} ${f} ${CMAKE_SOURCE_DIR}/fuzz/driver/standalone.cpp)
  target_link_libraries(fuzz_${stem} PRIVATE morvek_libs)
  add_test(NAME fuzz.${stem} COMMAND fuzz_${stem} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${stem})
  set_tests_properties(fuzz.${stem} PROPERTIES ENVIRONMENT "MORVEK_FUZZ_RUNS=3000")
endforeach()

add_test(NAME layout.rules COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-layout.sh ${CMAKE_SOURCE_DIR})
