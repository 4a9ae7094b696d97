// Reading a source-game file by path, plain or as its LZ4-converted ".lz4"
// copy, and finding a relative path with letter case ignored. A small stand-in
// with the shape of the install's stored-file access, which replaces it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "qm/error.hpp"

namespace qm::gfx {

class GameFile {
public:
    // The file at the path; a name ending in ".lz4" is a converted copy.
    static GameFile at(std::filesystem::path path);
    // The converted copy of a plain path (path + ".lz4") when it exists.
    static std::optional<GameFile> converted(const std::filesystem::path& path);

    const std::filesystem::path& disk_path() const { return path_; }
    bool lz4() const { return lz4_; }
    // The game's own file name (without ".lz4").
    std::string logical_name() const;
    // The game file's length: the content size of a converted copy.
    QmResult<uint64_t> logical_len() const;
    QmResult<std::vector<uint8_t>> read() const;

private:
    std::filesystem::path path_;
    bool lz4_ = false;
};

QmResult<std::vector<uint8_t>> read_whole(const std::filesystem::path& path);

// The file under `folder` whose relative path matches `rel` ('/'-separated)
// with ASCII letter case ignored; a converted copy matches its game name.
QmResult<std::filesystem::path> find_path(const std::filesystem::path& folder, const std::string& rel);

std::string ascii_lower(std::string s);

}  // namespace qm::gfx
