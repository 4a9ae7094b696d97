#include "ui/screens/map_end/victory.hpp"

#include <algorithm>
#include <cctype>

#include "core/diag/log.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "formats/qm/install/maps.hpp"
#include "game/rules/clock/clock.hpp"
#include "game/rules/map_refs/map_refs.hpp"
#include "game/rules/save/codec.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/screens/new_game/new_game.hpp"
#include "ui/shell/shell.hpp"
#include "ui/map/story/story.hpp"
#include "ui/kit/controls/widgets/buttons.hpp"
#include "ui/kit/controls/widgets/palette.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace ui::map_end {

namespace {

constexpr shell::Color VICTORY_BACKGROUND{0.078f, 0.071f, 0.063f, 1};
constexpr shell::Color VICTORY_GREY{0.65f, 0.62f, 0.55f, 1};

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

uint64_t days_played(const rules::playthrough::Game& game) {
    // whole_minutes clamps: NaN and negatives give 0, past 2^64 the maximum.
    const uint64_t now = rules::clock::whole_minutes(game.clock.minutes) / 1440;
    const uint64_t began = game.map_start.value_or(0) / 1440;
    return now > began ? now - began : 0;
}

std::pair<std::string, std::string> victory_texts(const rules::playthrough::Game* game) {
    const uint64_t days = game ? days_played(*game) : 0;
    if (game && game->script && game->script->ended) {
        const uint16_t event = std::visit(
            [](const auto& o) -> uint16_t {
                if constexpr (requires { o.event; }) return o.event;
                else return 0;
            },
            *game->script->ended);
        if (game->script->event(event))
            return {std::string(i18n::tr("Victory!")),
                    i18n::fill(i18n::tr("{title}, after {days} days."),
                               {{"title", story::event_title(*game, event)}, {"days", days}})};
    }
    // A package story won by its triggers: the map's own victory text.
    if (game && game->triggers.ended == rules::triggers::Ending::Victory && game->script)
        if (const qm::qmm::Event* e = game->script->event(game->script->victory_event); e && !e->message.empty())
            return {std::string(i18n::tr("Victory!")), e->message};
    return {std::string(i18n::tr("The bandits are broken")),
            i18n::fill(i18n::tr("Peace returns to the land after {days} days."), {{"days", days}})};
}

std::optional<size_t> match_next_map(std::string_view file_name, const std::vector<ScenarioEntry>& entries) {
    const std::string stem = lower(qm::install::map_stem(file_name));
    for (size_t i = 0; i < entries.size(); ++i)
        if (lower(entries[i].map_name) == stem) return i;
    return std::nullopt;
}

std::optional<NextCampaignMap> next_campaign_map(const std::optional<rules::playthrough::Game>& game,
                                                 const std::vector<ScenarioEntry>& entries) {
    if (!game) return std::nullopt;
    std::optional<rules::script::NextMap> record = game->next_map();
    if (!record) return std::nullopt;
    const auto entry = match_next_map(record->name, entries);
    if (!entry) return std::nullopt;
    return NextCampaignMap{std::move(*record), *entry};
}

rules::playthrough::Game campaign_game(const std::shared_ptr<const rules::content::Content>& install,
                                       const rules::script::NextMap& record, const ScenarioEntry& entry,
                                       const std::optional<std::string>& campaign) {
    rules::playthrough::Game g = rules::playthrough::Game::from_campaign(install, *entry.scenario, record);
    if (auto ref = rules::save::of_map(entry.path, entry.map_name)) {
        g.set_map(std::move(ref.value().first), std::move(ref.value().second));
    } else {
        diag::log(entry.map_name + ": " + ref.error().text + "; this game cannot be saved");
    }
    g.campaign = campaign;
    diag::play(g.clock.label(), play_game_line(g, "next campaign map"));
    return g;
}

std::optional<rules::playthrough::Game> hand_over(const std::optional<rules::playthrough::Game>& game,
                                                  const std::vector<ScenarioEntry>& entries,
                                                  const std::shared_ptr<const rules::content::Content>& install) {
    auto next = next_campaign_map(game, entries);
    if (!next || !install) return std::nullopt;
    const ScenarioEntry& entry = entries[next->entry];
    if (!entry.scenario || !rules::map_refs::unknown(*entry.scenario, *install).empty()) return std::nullopt;
    const std::optional<std::string> campaign = game ? rules::save::campaign_of(*game) : std::nullopt;
    return campaign_game(install, next->record, entry, campaign);
}

ScreenResult end_screen(std::string_view heading, std::string_view line, shell::Color heading_color,
                        std::optional<rules::playthrough::Game>& game, bool to_studio) {
    const shell::Size sc = widgets::screen_size();
    const float w = float(sc.w), h = float(sc.h), t = std::max(display::TEXT_SIZE, 1.0f);
    if (shell::Shell* sh = shell::active()) sh->gpu().clear(VICTORY_BACKGROUND);
    else chrome::fill({0, 0, w, h}, VICTORY_BACKGROUND);
    widgets::text_centered(heading, heading_color, w / 2, 260, 64);
    widgets::text_centered(line, VICTORY_GREY, w / 2, 310, 26);
    // A game played from the studio goes back to it (the App's switch).
    const std::string_view label = to_studio ? i18n::tr("Back to the studio") : i18n::tr("New game");
    if (widgets::button(label, true, {(w - 220 * t) / 2, 380, 220 * t, 50 * t})) {
        game.reset();
        return Screen(screen::MainMenu{});
    }
    return std::nullopt;
}

ScreenResult victory(std::optional<rules::playthrough::Game>& game, const std::vector<ScenarioEntry>& entries,
                     const std::shared_ptr<const rules::content::Content>& install, bool to_studio) {
    const auto next = next_campaign_map(game, entries);
    const auto [heading, line] = victory_texts(game ? &*game : nullptr);
    if (ScreenResult r = end_screen(heading, line, widgets::GOLD, game, to_studio)) return r;
    if (!next || !install) return std::nullopt;
    const ScenarioEntry& entry = entries[next->entry];
    if (!entry.scenario || !rules::map_refs::unknown(*entry.scenario, *install).empty()) return std::nullopt;
    const shell::Size sc = widgets::screen_size();
    const float w = float(sc.w), t = std::max(display::TEXT_SIZE, 1.0f);
    const std::string label = i18n::fill(i18n::tr("Next map: {title}"), {{"title", entry.title}});
    if (widgets::button(label, true, {(w - 320 * t) / 2, 380 + 50 * t + 20, 320 * t, 50 * t})) {
        audio::cue(2);
        const std::optional<std::string> campaign = game ? rules::save::campaign_of(*game) : std::nullopt;
        game = campaign_game(install, next->record, entry, campaign);
        return Screen(screen::WorldMap{});
    }
    return std::nullopt;
}

}  // namespace ui::map_end
