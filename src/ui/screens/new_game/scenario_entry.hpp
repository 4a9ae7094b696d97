// The App's scenario list: one entry per playable map of the install and of
// the hub's maps folder, in the order the sources give them, and the
// install's content for the interface language and the difficulty.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/qm/qmm/scenario.hpp"
#include "game/rules/content/content.hpp"

namespace qm::install {
struct QmInstall;
struct MapEntry;
}  // namespace qm::install

namespace ui {

// A map's language in the list.
inline constexpr uint8_t LANG_RU = 0, LANG_EN = 1, LANG_UNKNOWN = 2;

struct ScenarioEntry {
    // The map file's name without extension.
    std::string map_name;
    std::filesystem::path path;
    std::string title;
    std::string description;
    std::shared_ptr<const qm::qmm::Scenario> scenario;
    // A later map of a campaign.
    bool later = false;
    // A base-game map listed while a mod is in force.
    bool base_beside_mod = false;
    uint8_t lang = LANG_UNKNOWN;

    std::string_view campaign() const;
    std::string_view next_map() const;
    // 0 a single scenario, 1 a campaign's first map, 2 a later chapter.
    uint8_t role() const;
    uint32_t width() const;
};

// An entry for a parsed map, its texts taken from the map.
ScenarioEntry entry_of(std::string name, std::filesystem::path path, qm::qmm::Scenario scenario, uint8_t lang);

// The install's maps in its order, then the hub folder's maps.
std::vector<ScenarioEntry> scenarios_of(const qm::install::QmInstall* install);
// The hub folder's maps alone; empty without a hub folder.
std::vector<ScenarioEntry> hub_entries(const qm::install::QmInstall* install);
// None, logged as "<name>: <error>", when the map cannot be loaded.
std::optional<ScenarioEntry> load_entry(const qm::install::MapEntry& map, std::optional<std::string_view> code);
// The same over an explicit hub folder and base folder (tests).
std::vector<ScenarioEntry> scenarios_in(const qm::install::QmInstall* install,
                                        const std::optional<std::filesystem::path>& hub,
                                        const std::optional<std::filesystem::path>& base);
std::vector<ScenarioEntry> hub_entries_in(const qm::install::QmInstall* install,
                                          const std::optional<std::filesystem::path>& hub);

// The install's content for the current language; none without an install.
// With the Impossible setting set its price percentage is 100 (on) or 120
// (off); unset keeps the install's.
std::shared_ptr<const rules::content::Content> qm_content_of(const qm::install::QmInstall* install,
                                                             std::optional<bool> impossible);
void set_difficulty(rules::content::Content& content, std::optional<bool> impossible);

}  // namespace ui
