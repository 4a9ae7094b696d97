// Stand-in for pack::open: Opened holds only what a save load compares and builds from (id, version, hash, map id, location, scenario, story).
#pragma once

#include <cstdint>
#include <string>

#include "qm/qmm/scenario.hpp"
#include "rules/save/open_package.hpp"
#include "rules/save/scenario_ref.hpp"
#include "rules/triggers/story.hpp"

namespace pack::open {

struct Opened {
    std::string id;
    std::string version;
    std::uint64_t hash = 0;
    std::string path;
    std::string map;
    qm::qmm::Scenario scenario;
    rules::triggers::Story story;

    rules::save::ScenarioRef origin() const { return rules::save::PackRef{id, version, hash, path, map}; }
    // What a save load needs of it; valid while this stays alive and unchanged.
    rules::save::OpenPackage for_save() const { return {id, version, hash, map, &scenario, &story}; }
};

}  // namespace pack::open
