#include "services/hub/mods/map_gate.hpp"

#include <algorithm>
#include <system_error>

#include "services/hub/guards.hpp"
#include "services/hub/mods/folders.hpp"
#include "services/hub/mods/layers.hpp"
#include "services/hub/mods/unpack.hpp"

namespace hub::mods {

namespace fs = std::filesystem;

MapGate MapGate::read(const fs::path& hub) {
    MapGate g;
    const Installed list = read_installed(hub);
    // A map needs every id it requires, installed or not, but for the maps
    // and campaigns that are installed: they are no mod, and a map that
    // needs one plays without a mod.
    const auto installed_map = [&](const std::string& id) {
        const auto it = list.entries.find(id);
        return it != list.entries.end() && it->second.kind != Kind::Mod;
    };
    for (const auto& [id, e] : list.entries) {
        if (e.kind == Kind::Mod) continue;
        std::vector<std::string> mods;
        for (const std::string& r : e.requires_)
            if (!installed_map(r)) mods.push_back(r);
        if (mods.empty()) continue;
        for (const std::string& f : e.files) {
            if (!f.starts_with("maps/")) continue;
            auto& ids = g.needs[stem_key(f.substr(5))];
            ids.insert(ids.end(), mods.begin(), mods.end());
        }
    }
    if (const auto active = active_mod(hub))
        if (auto chain = layer_chain(list, *active)) g.active_chain = std::move(*chain);
    return g;
}

uint8_t MapGate::group(const std::string& file_name, bool duplicate) const {
    const auto it = needs.find(stem_key(file_name));
    const bool needy = it != needs.end() && !it->second.empty();
    if (duplicate) return 2;
    if (active_chain.empty()) return needy ? 2 : 0;
    if (!needy) return 1;
    for (const std::string& id : it->second)
        if (std::find(active_chain.begin(), active_chain.end(), id) != active_chain.end()) return 0;
    return 2;
}

BaseMaps::BaseMaps(const std::vector<fs::path>& files) {
    for (const fs::path& f : files) {
        auto key = file_key(f);
        std::error_code ec;
        const auto size = fs::file_size(f, ec);
        if (key && !ec) maps_.emplace_back(std::move(*key), size, f);
    }
}

bool BaseMaps::origin(const fs::path& file) const {
    const auto key = file_key(file);
    if (!key) return true;
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec) return true;
    for (const auto& [k, s, p] : maps_)
        if (k == *key && s == size && same_bytes(p, file)) return false;
    return true;
}

InstallMaps::InstallMaps(const std::vector<fs::path>& files) {
    for (const fs::path& f : files) {
        std::error_code ec;
        const auto size = fs::file_size(f, ec);
        if (!ec) maps_.emplace_back(size, f);
    }
}

bool InstallMaps::has_same(const fs::path& file) const {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec) return false;
    return std::any_of(maps_.begin(), maps_.end(),
                       [&](const auto& m) { return m.first == size && same_bytes(m.second, file); });
}

}  // namespace hub::mods
