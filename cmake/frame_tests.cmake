# Read by CTest (TEST_INCLUDE_FILES, cmake/tests.cmake) after the tests each
# binary lists: the label "frames" goes to every test of the App group and,
# in the program's group, to its main loop and the scripted runs of the
# program. A label list cannot pass through gtest_discover_tests' PROPERTIES.
foreach(t IN LISTS morvek_tests_app_TESTS)
  set_tests_properties(${t} PROPERTIES LABELS "app;frames")
endforeach()
foreach(t IN LISTS morvek_tests_entry_TESTS)
  if(t MATCHES "^(ScriptedRun|MainLoop|XWindowRun)\\.")
    set_tests_properties(${t} PROPERTIES LABELS "entry;frames")
  endif()
endforeach()
