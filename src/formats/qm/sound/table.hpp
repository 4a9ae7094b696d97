// The game's sound table ("_Sounds.ini": music under [Backgrounds], effects
// under [SFX-Effects]) and reading a sound by name from the "Sounds" folder,
// where an ".ogg" of the same stem replaces any other format.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "formats/qm/error.hpp"
#include "formats/qm/sound/pcm.hpp"

namespace qm::text::ini {
class Ini;
}

namespace qm::sound {

struct SoundTable {
    std::vector<std::pair<std::string, std::string>> backgrounds;
    std::vector<std::pair<std::string, std::string>> effects;

    static SoundTable from_ini(const text::ini::Ini& ini);

    std::optional<std::string> background(const std::string& key) const;
    std::optional<std::string> effect(const std::string& key) const;
};

QmResult<SoundTable> read_table(const std::filesystem::path& folder);
QmResult<Pcm> read_sound(const std::filesystem::path& folder, const std::string& name, uint32_t raw_rate);
// MORVEK_MUSIC_RATE when it is a rate of 4,000 to 192,000 Hz, else 22050.
uint32_t raw_rate_from_env();
uint32_t parse_rate(const std::string& text);

}  // namespace qm::sound
