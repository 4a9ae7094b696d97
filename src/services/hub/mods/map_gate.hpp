// Which maps the scenario list shows beside the mods: the active mod's
// layers and the mods each hub map needs, and two byte-for-byte views of
// map files (the base game's own, and the loaded install's).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace hub::mods {

struct MapGate {
    // The active mod's layer chain, bottom first; empty without one or when it cannot be formed.
    std::vector<std::string> active_chain;
    // A hub map's stem key -> the mods it needs.
    std::map<std::string, std::vector<std::string>> needs;

    static MapGate read(const std::filesystem::path& hub);
    // 2 leave out, 1 list as a base-game map, 0 list plainly.
    uint8_t group(const std::string& file_name, bool duplicate) const;
};

class BaseMaps {
public:
    explicit BaseMaps(const std::vector<std::filesystem::path>& files);
    // False when the file is one of the base game's maps, byte for byte.
    bool origin(const std::filesystem::path& file) const;

private:
    std::vector<std::tuple<std::string, std::uintmax_t, std::filesystem::path>> maps_;
};

class InstallMaps {
public:
    explicit InstallMaps(const std::vector<std::filesystem::path>& files);
    bool has_same(const std::filesystem::path& file) const;

private:
    std::vector<std::pair<std::uintmax_t, std::filesystem::path>> maps_;
};

}  // namespace hub::mods
