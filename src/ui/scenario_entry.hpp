// Stand-in for ui: ScenarioEntry holds what the App and the new-game screens read; scenarios_of lists no maps and qm_content_of builds the install's content without retitling for the hub.
// The App's scenario list and the install's content.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qm/qmm/scenario.hpp"
#include "rules/content/content.hpp"

namespace qm::install {
struct QmInstall;
}

namespace ui {

struct ScenarioEntry {
    // The map file's stem.
    std::string map_name;
    std::filesystem::path path;
    std::string title;
    std::string description;
    std::shared_ptr<const qm::qmm::Scenario> scenario;
    // A later map of a campaign.
    bool later = false;
};

// The scenario list: the install's maps, the hub's maps folder and the
// installed mods' maps.
std::vector<ScenarioEntry> scenarios_of(const qm::install::QmInstall* install);

// The install's content for the current language; none without an install.
std::shared_ptr<const rules::content::Content> qm_content_of(const qm::install::QmInstall* install, bool impossible);

}  // namespace ui
