// The project's version as CMakeLists.txt declares it: the fact every version
// the program shows is checked against (none when the line is not found).
#pragma once

#include <filesystem>
#include <regex>
#include <string>

#include "support/child.hpp"
#include "support/source_dir.hpp"

namespace morvek_test {

inline std::string project_version() {
    const std::string text = read_file(std::filesystem::path(MORVEK_SOURCE_DIR) / "CMakeLists.txt");
    std::smatch m;
    if (!std::regex_search(text, m, std::regex(R"(project\(morvek VERSION ([0-9]+\.[0-9]+\.[0-9]+))"))) return {};
    return m[1];
}

}  // namespace morvek_test
