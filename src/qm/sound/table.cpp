#include "qm/sound/table.hpp"

#include <cstdlib>

#include "qm/gfx/game_file.hpp"
#include "qm/sound/decode.hpp"
#include "qm/text.hpp"

namespace qm::sound {

namespace {

bool same_ci(const std::string& a, const std::string& b) { return gfx::ascii_lower(a) == gfx::ascii_lower(b); }

std::optional<std::string> lookup(const std::vector<std::pair<std::string, std::string>>& list, const std::string& key) {
    for (const auto& [k, v] : list)
        if (same_ci(k, key)) return v;
    return std::nullopt;
}

// Sections of key=value lines of a cp1251 ini text. (Stand-in for the ini
// reader, which replaces it.)
struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;
};
struct Sections {
    std::vector<Section> sections;
};

Sections parse_sections(const std::vector<uint8_t>& bytes) {
    std::string text = qm::text::decode_cp1251(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    Sections out;
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find_first_of("\r\n", at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() + 1 : end + 1;
        size_t open = line.find('['), close = line.find(']');
        if (open != std::string::npos && close != std::string::npos && close > open) {
            out.sections.push_back({line.substr(open + 1, close - open - 1), {}});
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos || out.sections.empty()) continue;
        out.sections.back().entries.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    }
    return out;
}

}  // namespace

std::optional<std::string> SoundTable::background(const std::string& key) const { return lookup(backgrounds, key); }
std::optional<std::string> SoundTable::effect(const std::string& key) const { return lookup(effects, key); }

QmResult<SoundTable> read_table(const std::filesystem::path& folder) {
    auto found = gfx::find_path(folder, "_Sounds.ini");
    if (!found) return base::err(std::move(found).error());
    auto bytes = gfx::read_whole(*found);
    if (!bytes) return base::err(std::move(bytes).error());
    return SoundTable::from_ini(parse_sections(*bytes));
}

QmResult<Pcm> read_sound(const std::filesystem::path& folder, const std::string& name, uint32_t raw_rate) {
    std::string stem = std::filesystem::path(name).stem().string();
    if (stem.empty()) stem = name;
    if (auto ogg = gfx::find_path(folder, "Sounds/" + stem + ".ogg")) {
        auto bytes = gfx::read_whole(*ogg);
        if (!bytes) return base::err(std::move(bytes).error());
        return parse_ogg(*bytes);
    }
    auto found = gfx::find_path(folder, "Sounds/" + name);
    if (!found) return base::err(std::move(found).error());
    auto bytes = gfx::read_whole(*found);
    if (!bytes) return base::err(std::move(bytes).error());
    return decode(name, *bytes, raw_rate);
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
