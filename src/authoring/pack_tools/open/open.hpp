// The package opener: a package on disk and one of its maps become what a
// story game is played from, or one text to show the player.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/result.hpp"
#include "authoring/pack_tools/compile/compile.hpp"
#include "packages/pack/files/files.hpp"
#include "packages/pack/load/package.hpp"
#include "formats/qm/data/items.hpp"
#include "formats/qm/data/units.hpp"
#include "formats/qm/qmm/scenario.hpp"
#include "game/rules/save/open_package.hpp"
#include "game/rules/save/scenario_ref.hpp"
#include "game/rules/triggers/story.hpp"

namespace qm::install {
struct QmInstall;
}
namespace rules::playthrough {
class Game;
}

namespace pack_tools::open {

struct Opened {
    std::string id;
    std::string version;
    std::string path;
    std::string map;
    qm::qmm::Scenario scenario;
    std::vector<qm::data::UnitDef> units;
    std::vector<qm::data::ArtefactDef> items;
    std::vector<std::pair<std::uint32_t, std::uint64_t>> unit_frames;
    rules::triggers::Story story;
    std::uint64_t hash = 0;

    rules::save::ScenarioRef origin() const { return rules::save::PackRef{id, version, hash, path, map}; }
    // What a save load needs of it; valid while this stays alive and unchanged.
    rules::save::OpenPackage for_save() const { return {id, version, hash, map, &scenario, &story}; }
    // Into a game just made from `scenario` with `units` and `items` in its content.
    void start(rules::playthrough::Game& game) const;
};

using Opening = base::Result<Opened, std::string>;

// "ru" when the interface speaks Russian, else "en".
std::string lang();

// Without an install the rules' built-in tables are the bases.
Opening open(const std::filesystem::path& path, const std::optional<std::string>& map, std::string_view lang,
             const qm::install::QmInstall* install);

// FNV-1a 64 over every path, 0, content, 0 in path order.
std::uint64_t package_hash(const pack::files::Files& files);

Opening build(const pack::load::Package& package, std::uint64_t hash, const std::filesystem::path& path,
              std::string_view map, compile::Compiled compiled, std::string_view lang);

}  // namespace pack_tools::open
