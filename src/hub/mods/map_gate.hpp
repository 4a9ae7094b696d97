// Stand-in for hub::mods: no mod is ever in force and none brings a map, so the gate only hides hub maps equal to an install map; the byte comparisons are real.
// Which maps the scenario list shows beside the mods: which installed mod
// brings which map, the chain of mods in force, and two byte-for-byte
// views of map files (the base game's own, and the install's).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace hub::mods {

// Whether two files hold the same bytes (sizes first).
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b);

struct MapGate {
    // Mod id -> the map names (lower case) it brings.
    std::map<std::string, std::vector<std::string>> brings;
    // The active mod and its layers; empty when no mod is active.
    std::vector<std::string> chain;

    static MapGate read(const std::filesystem::path& hub);
    // 2 hide, 1 list under the base game's maps, 0 list plainly.
    uint8_t group(const std::string& map_name, bool same_as_install) const;
};

class BaseMaps {
public:
    explicit BaseMaps(std::vector<std::filesystem::path> files) : files_(std::move(files)) {}
    // False when the file has the same bytes as the base game's file of that name.
    bool origin(const std::filesystem::path& file) const;

private:
    std::vector<std::filesystem::path> files_;
};

class InstallMaps {
public:
    explicit InstallMaps(std::vector<std::filesystem::path> files) : files_(std::move(files)) {}
    bool has_same(const std::filesystem::path& file) const;

private:
    std::vector<std::filesystem::path> files_;
};

}  // namespace hub::mods
