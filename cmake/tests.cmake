# Tests mirror src/: tests/<group folder>/..._test.cpp belongs to the group
# of src/<group folder>. Each group gets one GoogleTest binary that links only
# its own group and those below, labelled with the group's short name (ctest
# -L game). Shared helpers: headers and .cpp files under tests/support; a .cpp
# in tests/support/<group folder>/ joins that group's support library, one
# directly in tests/support joins the lowest one.
include(GoogleTest)

# Libraries only some groups' tests need.
set(MORVEK_TEST_LIBS_morvek_formats PkgConfig::SNDFILE)
# The camera tests check the ground homography against an independent solve.
set(MORVEK_TEST_LIBS_morvek_kit_base morvek_opencv)
# The studio's flood fill is checked against OpenCV's, its stamp names
# against ICU's character properties.
set(MORVEK_TEST_LIBS_morvek_authoring morvek_opencv PkgConfig::ICU_UC)

# Under the sanitizers, the tests of groups that open windows keep Mesa's
# driver loaded to the end: the driver is unloaded when the last GL display
# closes, and LeakSanitizer, no longer seeing its globals, would report the
# caches they hold (with frames it cannot name) as leaks.
if(MORVEK_SANITIZE)
  find_file(MORVEK_GL_DRIVER swrast_dri.so PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/dri /usr/lib/dri NO_DEFAULT_PATH)
  if(MORVEK_GL_DRIVER)
    foreach(short shell kit map screens app entry)
      set(MORVEK_TEST_ENV_MODS_${short} ENVIRONMENT_MODIFICATION "LD_PRELOAD=path_list_prepend:${MORVEK_GL_DRIVER}")
    endforeach()
  endif()
endif()

# The source folder reaches tests and benchmarks through one small library:
# a path on every compile line would make each clone miss the compiler cache.
add_library(morvek_test_paths STATIC ${CMAKE_SOURCE_DIR}/tests/support/source_dir.cpp)
set_source_files_properties(${CMAKE_SOURCE_DIR}/tests/support/source_dir.cpp PROPERTIES
  COMPILE_DEFINITIONS MORVEK_ABS_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
target_include_directories(morvek_test_paths PUBLIC ${CMAKE_SOURCE_DIR}/tests)
target_compile_options(morvek_test_paths PUBLIC -include support/source_dir.hpp)

get_property(morvek_groups GLOBAL PROPERTY MORVEK_GROUPS)
# The toolkit's groups (src/ui/kit/<group>) share one test binary, "kit",
# built once its top group's support library is.
set(support_below "")
set(test_bins "")
foreach(group IN LISTS morvek_groups)
  get_property(dir GLOBAL PROPERTY MORVEK_GROUP_DIR_${group})
  string(REPLACE "morvek_" "" short ${group})
  if(dir MATCHES "^ui/kit/")
    set(bin kit)
  else()
    set(bin ${short})
  endif()

  set(support_srcs "")
  set(srcs "")
  if(NOT support_below)
    file(GLOB support_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
    list(FILTER support_srcs EXCLUDE REGEX "/(source_dir|[^/]*_test)\\.cpp$")
    # The tests of those helpers run with the lowest group's.
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*_test.cpp)
  endif()
  file(GLOB_RECURSE s CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*_test.cpp)
  list(APPEND srcs ${s})
  file(GLOB_RECURSE s CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/${dir}/*.cpp)
  list(APPEND support_srcs ${s})

  set(support morvek_test_support_${short})
  if(support_srcs)
    morvek_unity(support_srcs ${support} ${CMAKE_SOURCE_DIR}/tests ${support_srcs})
    add_library(${support} STATIC ${support_srcs})
    set(scope PUBLIC)
  else()
    add_library(${support} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_link_libraries(${support} ${scope} ${group} ${support_below} GTest::gtest GTest::gmock ${MORVEK_TEST_LIBS_${group}})
  if(NOT support_below)
    target_include_directories(${support} ${scope} ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(${support} ${scope} morvek_test_paths)
  endif()
  set(support_below ${support})

  if(NOT bin IN_LIST test_bins)
    list(APPEND test_bins ${bin})
  endif()
  list(APPEND test_srcs_${bin} ${srcs})
  set(test_support_${bin} ${support})
endforeach()

foreach(bin IN LISTS test_bins)
  set(srcs ${test_srcs_${bin}})
  if(srcs)
    set(exe morvek_tests_${bin})
    # Test files compile in batches as the sources do: a file's helpers
    # live in its anonymous namespace, so two files of a batch name theirs
    # apart or share one from a header.
    morvek_unity(srcs ${exe} ${CMAKE_SOURCE_DIR}/tests ${srcs})
    add_executable(${exe} ${srcs})
    target_link_libraries(${exe} PRIVATE ${test_support_${bin}} GTest::gtest_main)
    # The tests' own code is checks and set-up, the work they check is in the
    # libraries: -Og compiles it in about two thirds of -O2's time.
    target_compile_options(${exe} PRIVATE -Og)
    # Every test file starts with the test framework and the same few
    # standard headers: parse them once per binary.
    if(MORVEK_TEST_PCH)
      target_precompile_headers(${exe} PRIVATE <gtest/gtest.h> <gmock/gmock.h> <string> <vector> <map> <optional> <filesystem> <functional>)
      # Through a precompiled header g++ 12 no longer treats libstdc++ as a
      # system header and reports its known false bounds warnings.
      if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${exe} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread -Wno-restrict)
      endif()
    endif()
    gtest_discover_tests(${exe} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen" LABELS ${bin} ${MORVEK_TEST_ENV_MODS_${bin}})
  endif()
endforeach()

# Benchmarks: one binary per file, each holding its reference beside it.
# Libraries only some references need.
set(MORVEK_BENCH_LIBS_chrome_art morvek_opencv)
file(GLOB_RECURSE bench_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
foreach(b IN LISTS bench_srcs)
  get_filename_component(stem ${b} NAME_WE)
  add_executable(bench_${stem} ${b})
  target_link_libraries(bench_${stem} PRIVATE morvek_libs benchmark::benchmark benchmark::benchmark_main
    ${MORVEK_BENCH_LIBS_${stem}})
  target_link_libraries(bench_${stem} PRIVATE morvek_test_paths)
  # Some benchmarks build their inputs with the tests' helpers; their own
  # helpers are named from the top (bench/support/...).
  target_include_directories(bench_${stem} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR})
  # Some seventy programs each carrying the whole engine's debug info would
  # fill a small disk; benchmarks and fuzz programs are not debugged in place,
  # so their own files are compiled without it too.
  target_link_options(bench_${stem} PRIVATE LINKER:--strip-debug)
  target_compile_options(bench_${stem} PRIVATE -g0)
endforeach()

# Fuzz targets also build with g++ as plain programs over their seed corpus
# plus a fixed number of mutations, so every run of the tests exercises them.
# Those in fuzz/ui need the interface groups, which the libFuzzer build has
# too, up to the screens (cmake/fuzz.cmake).
file(GLOB_RECURSE fuzz_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*.cpp)
list(FILTER fuzz_srcs EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/fuzz/(driver|corpus)/")
# The driver is compiled once for all of them (it needs only the standard library).
add_library(morvek_fuzz_driver OBJECT ${CMAKE_SOURCE_DIR}/fuzz/driver/standalone.cpp)
target_compile_options(morvek_fuzz_driver PRIVATE -g0)
foreach(f IN LISTS fuzz_srcs)
  get_filename_component(stem ${f} NAME_WE)
  add_executable(fuzz_${stem} ${f} $<TARGET_OBJECTS:morvek_fuzz_driver>)
  # Some targets cover the interface's headless parts (input mappers, text
  # editing, fonts), so the plain programs link the whole program's groups.
  target_link_libraries(fuzz_${stem} PRIVATE morvek_libs)
  # The driver is named from the top (fuzz/driver/...), the tests' helpers from tests/.
  target_include_directories(fuzz_${stem} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_link_options(fuzz_${stem} PRIVATE LINKER:--strip-debug)
  # Like the tests' own code, a target only hands its input to the libraries.
  target_compile_options(fuzz_${stem} PRIVATE -g0 -Og)
  add_test(NAME fuzz.${stem} COMMAND fuzz_${stem} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${stem})
  set_tests_properties(fuzz.${stem} PROPERTIES ENVIRONMENT "MORVEK_FUZZ_RUNS=3000" LABELS fuzz)
endforeach()

# The tests that play the App's frames with scripted input also carry the
# label "frames" (ctest -L frames; scripts/steady.sh runs them): read by
# CTest after the discovered tests, whose lists it goes through.
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_SOURCE_DIR}/cmake/frame_tests.cmake)

add_test(NAME layout.rules COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-layout.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(layout.rules PROPERTIES LABELS layout)

# Every C++ file in the root's .clang-format (scripts/format.sh formats them),
# and the check itself on a small tree of its own.
add_test(NAME format.tree COMMAND ${CMAKE_SOURCE_DIR}/scripts/format.sh --check ${CMAKE_SOURCE_DIR})
add_test(NAME format.script COMMAND ${CMAKE_SOURCE_DIR}/tests/scripts/format_test.sh)
set_tests_properties(format.tree format.script PROPERTIES LABELS format)
# The lines of each module group (scripts/lines-of-code.sh), on a small tree of its own.
add_test(NAME lines.script COMMAND ${CMAKE_SOURCE_DIR}/tests/scripts/lines_of_code_test.sh)
set_tests_properties(lines.script PROPERTIES LABELS layout)

# The cross-compiler check's own binary: the fixed battles' tests and the
# rule groups they link, not every game test. The clang builds of
# scripts/clang-determinism.sh build only this; the g++ build runs the same
# tests in morvek_tests_game and leaves it out.
add_executable(morvek_tests_determinism EXCLUDE_FROM_ALL
  ${CMAKE_SOURCE_DIR}/tests/game/rules/battle/determinism_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/game/rules/battle/log_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/game/rules/battle/max_ai/choice_test.cpp)
target_link_libraries(morvek_tests_determinism PRIVATE morvek_game morvek_test_paths GTest::gtest GTest::gmock GTest::gtest_main)

# The battle's end positions under clang at -O0 and -O2: ./test builds the
# two clang binaries before CTest starts (scripts/clang-determinism.sh
# --build), so this test only runs them against the goldens.
add_test(NAME determinism.clang COMMAND ${CMAKE_SOURCE_DIR}/scripts/clang-determinism.sh ${CMAKE_BINARY_DIR})
set_tests_properties(determinism.clang PROPERTIES LABELS determinism SKIP_RETURN_CODE 77)
