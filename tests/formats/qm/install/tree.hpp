// Small file trees for the install tests and benchmarks: a fresh temporary
// folder, files written in one call, environment variables set for a while.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/env.hpp"
#include "support/temp_dir.hpp"

namespace testtree {

namespace fs = std::filesystem;

using morvek_test::TempDir;

inline void write(const fs::path& p, std::string_view bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The two things that make a folder an install.
inline void make_install(const fs::path& dir) {
    fs::create_directories(dir / "Maps_Rus");
    write(dir / "Rus_Units.ini", "[Unit1]\r\n");
}

using morvek_test::EnvVar;

}  // namespace testtree
