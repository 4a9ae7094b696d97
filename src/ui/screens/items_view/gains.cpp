#include "ui/screens/items_view/gains.hpp"

#include <algorithm>

#include "core/i18n/i18n.hpp"
#include "game/rules/content/content.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/text/typography/role.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/controls/widgets/labels.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/marble.hpp"

namespace ui::items_view {

namespace {

bool upright_phone() {
    const shell::Size s = widgets::screen_size();
    return display::DP > 0 && s.h > s.w;
}

}  // namespace

std::optional<shell::Rect> bottom_row_rects(shell::Rect win, bool compact) {
    if (!upright_phone()) return std::nullopt;
    const float k = chrome::k(), T = std::max(display::TEXT_SIZE, 1.0f);
    const float f = compact ? 44 * display::DP / T : 64 * k * T;
    const float r = win.y + 1086 * k - f;
    const float I = std::max(win.w - 24 * k, 0.0f);
    const float M = (compact ? 0.44f : 0.36f) * I;
    const float S = std::max((I - M) / 2 - 8 * k, 0.0f);
    return shell::Rect{win.x + 12 * k + S + 8 * k, r, M, f};
}

bool close_button(shell::Rect win, bool compact) {
    const std::optional<shell::Rect> r = bottom_row_rects(win, compact);
    if (!r) return false;
    const uint32_t state = widgets::button_state(*r, true);
    // The held state only draws the pressed look; the click is the release.
    widgets::marble_frame(*r, true, (state & widgets::HELD_DOWN) != 0, false);
    typography::with(typography::Role::Button, [&] {
        widgets::button_label(i18n::tr("Close"), *r, {1.0f, 0.98f, 0.94f, 1.0f}, std::max(display::TEXT_SIZE, 1.0f));
    });
    if (!(state & widgets::CLICKED)) return false;
    audio::cue(0);
    return true;
}

std::vector<std::pair<std::string, shell::Color>> potion_status(const rules::content::Content& content,
                                                                const std::vector<uint32_t>& ids) {
    if (ids.empty()) return {};
    std::string names;
    for (uint32_t id : ids) {
        if (!names.empty()) names += ", ";
        const qm::data::ArtefactDef* def = content.try_item(id);
        names += def ? def->name : "?";
    }
    return {{i18n::fill(i18n::tr("Until the next battle: {names}"), {{"names", names}}), POTION_LINE}};
}

std::vector<std::string> level_gains(const qm::data::UnitDef& unit) {
    static const char* const LABELS[13] = {"hits",        "melee",      "melee def.", "ranged",     "ranged def.",
                                           "magic",       "initiative", "actions",    "life prot.", "death prot.",
                                           "elem. prot.", "regen",      "vampirism"};
    std::vector<std::string> out;
    for (const auto& [stat, gain] : unit.d_mods) {
        const size_t n = stat;
        if (gain == 0 || n >= 13) continue;
        if (n == 5 && !unit.magic) continue;
        const std::string label(i18n::tr(LABELS[n]));
        // A negative percentage (poison, blood loss) keeps its own sign.
        const std::string value = gain > 0 ? "+" + std::to_string(gain) : std::to_string(gain);
        out.push_back(n <= 7 ? value + " " + label : value + "% " + label);
    }
    return out;
}

}  // namespace ui::items_view
