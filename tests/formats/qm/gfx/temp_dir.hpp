// The shared temporary folder with a short way to put a binary file in it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace testdir {

struct ScratchDir {
    morvek_test::TempDir dir{"qm"};
    std::filesystem::path path = dir.path();
    std::filesystem::path put(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::filesystem::path p = path / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return p;
    }
};

}  // namespace testdir
