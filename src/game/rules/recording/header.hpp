// The first record of every replay file: under which program, rules,
// install, map, platform, settings and language the play was recorded.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/result.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/recording/settings.hpp"
#include "program_version.hpp"

namespace rules::playthrough {
class Game;
}

namespace rules::recording::header {

// Frozen: replays carry it in their rules fingerprint, whatever version the
// program shows.
inline constexpr std::string_view FINGERPRINT_PREFIX = "morvek " MORVEK_RELEASE " rules ";
inline constexpr std::string_view VERSION = morvek::VERSION;

struct ReplayHeader {
    uint32_t format = 1;
    std::string morvek;
    uint64_t rules = 0;
    uint64_t install = 0;
    std::optional<std::string> map;
    std::optional<uint64_t> map_hash;
    std::string platform;
    snapshot::Settings settings;
    content::ExperimentalRules experimental;
    std::string language;
    bool operator==(const ReplayHeader&) const = default;

    static ReplayHeader of(const playthrough::Game& g, uint64_t install);
};

std::string to_json(const ReplayHeader& h);
base::Result<ReplayHeader, std::string> from_json(std::string_view text);

base::Result<uint64_t, std::string> install_hash(const std::filesystem::path& install);
uint64_t rules_fingerprint(const content::ExperimentalRules& rules);
// "<os> <cpu> <bits>-bit" of this build.
std::string platform();

}  // namespace rules::recording::header
