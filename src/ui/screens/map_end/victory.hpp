// The end of a map: the plain victory page with its generic end-screen frame,
// the day count it shows, and the hand-over of a won campaign map to the
// campaign's next map, which the App's game ends share.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/script/next_map.hpp"
#include "ui/screens/new_game/scenario_entry.hpp"
#include "ui/screens/screen/screen.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::map_end {

// Whole game days between the map's start and the clock, 0 when the clock
// is earlier; non-finite and huge clocks are clamped before counting.
uint64_t days_played(const rules::playthrough::Game& game);

// The heading and the line of the victory page.
std::pair<std::string, std::string> victory_texts(const rules::playthrough::Game* game);

// The next map's record and the first entry whose map name matches its
// stem without regard to case. The name is only compared, never made into
// a path.
struct NextCampaignMap {
    rules::script::NextMap record;
    size_t entry = 0;
};
std::optional<NextCampaignMap> next_campaign_map(const std::optional<rules::playthrough::Game>& game,
                                                 const std::vector<ScenarioEntry>& entries);
// The index of the entry a next-map file name finds.
std::optional<size_t> match_next_map(std::string_view file_name, const std::vector<ScenarioEntry>& entries);

rules::playthrough::Game campaign_game(const std::shared_ptr<const rules::content::Content>& install,
                                       const rules::script::NextMap& record, const ScenarioEntry& entry,
                                       const std::optional<std::string>& campaign);

std::optional<rules::playthrough::Game> hand_over(const std::optional<rules::playthrough::Game>& game,
                                                  const std::vector<ScenarioEntry>& entries,
                                                  const std::shared_ptr<const rules::content::Content>& install);

// The page's button leaves for the title, or back to the studio when the
// game was played from it (`to_studio`).
ScreenResult end_screen(std::string_view heading, std::string_view line, shell::Color heading_color,
                        std::optional<rules::playthrough::Game>& game, bool to_studio = false);

ScreenResult victory(std::optional<rules::playthrough::Game>& game, const std::vector<ScenarioEntry>& entries,
                     const std::shared_ptr<const rules::content::Content>& install, bool to_studio = false);

}  // namespace ui::map_end
