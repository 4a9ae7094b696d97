#include "formats/qm/sound/table.hpp"

#include <cstdlib>

#include "formats/qm/text/ini.hpp"
#include "formats/qm/install/find.hpp"
#include "formats/qm/sound/decode.hpp"
#include "formats/qm/stored/stored.hpp"
#include "core/text/ascii.hpp"

namespace qm::sound {

namespace {

bool same_ci(const std::string& a, const std::string& b) { return ::text::ascii::iequals(a, b); }

QmResult<std::string> read_found(const std::filesystem::path& p) { return gfx::read_whole(stored::Stored::at(p)); }

std::optional<std::string> lookup(const std::vector<std::pair<std::string, std::string>>& list,
                                  const std::string& key) {
    for (const auto& [k, v] : list)
        if (same_ci(k, key)) return v;
    return std::nullopt;
}

}  // namespace

SoundTable SoundTable::from_ini(const text::ini::Ini& ini) {
    SoundTable t;
    bool music = false, sfx = false;
    for (const text::ini::Section& s : ini.sections) {
        std::vector<std::pair<std::string, std::string>>* into = nullptr;
        if (!music && s.name == "Backgrounds") {
            into = &t.backgrounds;
            music = true;
        } else if (!sfx && s.name == "SFX-Effects") {
            into = &t.effects;
            sfx = true;
        }
        if (!into) continue;
        for (const auto& [k, v] : s.entries)
            if (!v.empty()) into->emplace_back(k, v);
    }
    return t;
}

std::optional<std::string> SoundTable::background(const std::string& key) const { return lookup(backgrounds, key); }
std::optional<std::string> SoundTable::effect(const std::string& key) const { return lookup(effects, key); }

QmResult<SoundTable> read_table(const std::filesystem::path& folder) {
    auto found = install::find_path(folder, "_Sounds.ini");
    if (!found) return base::err(std::move(found).error());
    auto bytes = read_found(*found);
    if (!bytes) return base::err(std::move(bytes).error());
    return SoundTable::from_ini(text::ini::Ini::from_cp1251(std::move(*bytes)));
}

QmResult<Pcm> read_sound(const std::filesystem::path& folder, const std::string& name, uint32_t raw_rate) {
    std::string stem = std::filesystem::path(name).stem().string();
    if (stem.empty()) stem = name;
    if (auto ogg = install::find_path(folder, "Sounds/" + stem + ".ogg")) {
        auto bytes = read_found(*ogg);
        if (!bytes) return base::err(std::move(bytes).error());
        return parse_ogg(gfx::bytes_of(*bytes));
    }
    auto found = install::find_path(folder, "Sounds/" + name);
    if (!found) return base::err(std::move(found).error());
    auto bytes = read_found(*found);
    if (!bytes) return base::err(std::move(bytes).error());
    return decode(name, gfx::bytes_of(*bytes), raw_rate);
}

uint32_t parse_rate(const std::string& text) {
    size_t a = text.find_first_not_of(" \t\r\n\f\v");
    if (a == std::string::npos) return 22050;
    size_t b = text.find_last_not_of(" \t\r\n\f\v");
    std::string s = text.substr(a, b - a + 1);
    size_t i = s[0] == '+' ? 1 : 0;
    if (i == s.size()) return 22050;
    uint64_t v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return 22050;
        v = v * 10 + uint64_t(s[i] - '0');
        if (v > UINT32_MAX) return 22050;
    }
    return v >= MIN_RATE && v <= MAX_RATE ? uint32_t(v) : 22050;
}

uint32_t raw_rate_from_env() {
    const char* v = std::getenv("MORVEK_MUSIC_RATE");
    return v ? parse_rate(v) : 22050;
}

}  // namespace qm::sound
