// Golden files under tests/data: a test compares its output with the file;
// MORVEK_UPDATE_GOLDEN=1 rewrites the file instead (then review the diff).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace morvek_test {

inline bool updating_golden() {
    const char* u = std::getenv("MORVEK_UPDATE_GOLDEN");
    return u && std::string(u) == "1";
}

// `relative` is a path under tests/data, for example "rules/battle/duel.log".
inline void expect_golden(const std::string& relative, const std::string& text) {
    const std::filesystem::path path = std::filesystem::path(MORVEK_TEST_DATA) / relative;
    if (updating_golden()) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "missing golden file " << path << " (MORVEK_UPDATE_GOLDEN=1 writes it)";
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), text) << "differs from " << path;
}

}  // namespace morvek_test
