#include "ui/map/world_view/fight_notices.hpp"

#include <algorithm>
#include <cmath>

#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "ui/kit/draw/chrome/animations.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/controls/dialogs/dialog.hpp"

namespace ui::world_view {

std::string fight_text(const rules::ai::AiBattleNotice& f, std::string_view no_name) {
    auto army = [&](const std::string& name) { return name.empty() ? std::string(no_name) : name; };
    std::string_view tmpl;
    std::string winner, loser;
    if (f.winner_garrison) {
        tmpl = "The garrison «{winner}» defeated the army «{loser}».";
        winner = f.winner;
        loser = f.loser_garrison ? f.loser : army(f.loser);
    } else if (f.loser_garrison) {
        tmpl = "The army «{winner}» defeated the garrison «{loser}».";
        winner = army(f.winner);
        loser = f.loser;
    } else {
        tmpl = "The army «{winner}» defeated the army «{loser}».";
        winner = army(f.winner);
        loser = army(f.loser);
    }
    return i18n::fill(i18n::tr(tmpl), {{"winner", std::string_view(winner)}, {"loser", std::string_view(loser)}});
}

void take_fight_notices(rules::playthrough::Game& g, std::optional<std::string>& notice, MapView& v, double now) {
    if (g.pause_pending()) return;
    std::vector<rules::ai::AiBattleNotice> fights = std::move(g.ai_notices);
    g.ai_notices.clear();
    if (fights.empty()) return;
    const std::string no_name = dialog::caption_text_in("Info", "NoNameArmy", "Unknown army");
    for (const auto& f : fights) {
        if (!g.battle_marks || !g.fog.explored(f.cell[0], f.cell[1])) continue;
        notice = fight_text(f, no_name);
        v.fight_marks.push_back({{f.cell[0], f.cell[1]}, now});
        while (v.fight_marks.size() > 4) v.fight_marks.pop_front();
    }
}

void draw_swords(MapView& v, const Camera& cam, double now) {
    std::erase_if(v.fight_marks, [&](const auto& m) { return now - m.second >= 3; });
    if (v.fight_marks.empty()) return;
    const auto frames = chrome::effect_frames("Windows/Swords.ugs");
    if (!frames || frames->empty()) return;
    const float s = cam.scale * 1.5f;
    for (const auto& [cell, at] : v.fight_marks) {
        const double t = now - at;
        const size_t frame = (size_t(std::floor(t * 1000 / 30)) % 50) % frames->size();
        const float alpha = float(std::clamp(3 - t, 0.0, 1.0));
        const auto c = rules::map::center(cam.second_layout ? rules::map::Grid::Square : rules::map::Grid::Hex,
                                          cell.first, cell.second);
        const Vec2 p = cam.screen_at({c.first, c.second});
        chrome::tex((*frames)[frame], {p.x - s / 2, p.y - s / 2, s, s}, {1, 1, 1, alpha});
    }
}

}  // namespace ui::world_view
