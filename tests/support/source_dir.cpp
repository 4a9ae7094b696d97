#include "support/source_dir.hpp"

#include <string>

namespace morvek_test {

const char* source_dir() { return MORVEK_ABS_SOURCE_DIR; }

const char* test_data_dir() {
    static const std::string dir = std::string(MORVEK_ABS_SOURCE_DIR) + "/tests/data";
    return dir.c_str();
}

}  // namespace morvek_test
