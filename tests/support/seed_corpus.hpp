// Seeds of the fuzz targets made by the project's own writers: a test
// compares the checked-in file with what the writer makes now;
// MORVEK_UPDATE_GOLDEN=1 rewrites it instead.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/golden.hpp"

namespace morvek_test {

// `target` is the fuzz target's name, `name` the seed's file name.
inline void expect_seed(const std::string& target, const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = std::filesystem::path(MORVEK_SOURCE_DIR) / "fuzz" / "corpus" / target / name;
    if (updating_golden()) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "missing seed " << path << " (MORVEK_UPDATE_GOLDEN=1 writes it)";
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_TRUE(ss.str() == bytes) << "the writer no longer makes " << path << " (MORVEK_UPDATE_GOLDEN=1 rewrites it)";
}

}  // namespace morvek_test
