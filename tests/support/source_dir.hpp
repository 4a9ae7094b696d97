// Where the tests find the project's files. The path is compiled into one
// file only, so every other test file's compile line is the same in every
// clone and the compiler cache serves them across clones.
#pragma once

namespace morvek_test {

const char* source_dir();
const char* test_data_dir();

}  // namespace morvek_test

#define MORVEK_SOURCE_DIR (::morvek_test::source_dir())
#define MORVEK_TEST_DATA (::morvek_test::test_data_dir())
