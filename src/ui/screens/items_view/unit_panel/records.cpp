#include "ui/screens/items_view/unit_panel/records.hpp"

#include <algorithm>
#include <cmath>

#include "core/i18n/i18n.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"
#include "ui/screens/building_view/service_error.hpp"
#include "ui/kit/input/unit_drag/unit_drag.hpp"

namespace ui::items_view {

std::optional<UnitMark> mark_of(const rules::playthrough::Game& game, size_t index) {
    if (index >= game.squad.size()) return std::nullopt;
    return UnitMark{index, game.squad[index].def, game.squad[index].slot};
}

bool still(const rules::playthrough::Game& game, const UnitMark& m, std::optional<uint32_t> def) {
    if (m.index >= game.squad.size()) return false;
    const auto& u = game.squad[m.index];
    return u.slot == m.slot && u.def == def.value_or(m.def);
}

uint64_t promotion_ms(std::optional<size_t> n) {
    const double dx = n ? (double(*n) - 2) * 106 : 0;
    return uint64_t(std::llround(7 * std::sqrt(dx * dx + 143.0 * 143.0))) + 500;
}

uint64_t move_ms(float distance, float k) {
    const double t = std::round(double(distance) / std::max(double(k), 1.1920929e-7) * 0.7);
    return uint64_t(std::clamp(t, 0.0, 200.0));
}

std::string dismissed_text(const std::string& name, bool dead) {
    return i18n::fill(i18n::tr(dead ? "{name} is laid to rest." : "{name} leaves your army."), {{"name", name}});
}

std::string wears_text(const std::string& name, size_t items) {
    return i18n::fill(
        i18n::tr("{name} wears {n} item(s): they will be lost with it. Take them off first to keep them."),
        {{"name", name}, {"n", std::to_string(items)}});
}

bool advance(rules::playthrough::Game& game, uint64_t now, ArmySelection& sel, std::optional<std::string>& notice) {
    bool blocking = false;
    Move& mv = MOVE.slot();
    if (mv.active) {
        if (mv.unit >= game.squad.size()) mv.active = false;
        else if (now - std::min(now, mv.start) >= mv.duration) {
            mv.active = false;
            sel.picked.reset();
        }
    }
    UnitEffect& fx = UNIT_EFFECT.slot();
    if (fx.mode != 2) {
        if (now - std::min(now, fx.start) >= fx.duration) {
            const uint8_t mode = fx.mode;
            const UnitMark who = fx.unit;
            fx.mode = 2;
            if (mode == 1 && still(game, who)) {
                const auto& content = *game.content;
                const rules::units::Unit copy = game.squad[who.index];
                const std::string name = copy.name(content);
                if (const auto refused = game.dismiss(who.index))
                    notice = building_view::service_error(refused->kind, int32_t(refused->price));
                else notice = dismissed_text(name, copy.hp < 1);
                sel = {};
            }
        } else {
            blocking = true;
        }
    }
    Promotion& pr = PROMOTION.slot();
    if (pr.state != 2) {
        if (!still(game, pr.unit, pr.state == 0 ? pr.from : pr.to)) {
            pr.state = 2;
        } else {
            const uint64_t elapsed = now - std::min(now, pr.start);
            if (pr.state == 0 && elapsed + 100 > pr.duration) {
                if (!game.promote(pr.unit.index, pr.to)) notice = std::string(i18n::tr("Not possible."));
                pr.state = 1;
            }
            if (elapsed >= pr.duration) {
                sel.picked.reset();
                sel.opened = pr.unit.index;
                PREVIEW.slot().reset();
                LAST_UNIT.slot() = pr.unit.index;
                pr.state = 2;
            } else {
                blocking = true;
            }
        }
    }
    return blocking;
}

void forget_unit_records() {
    PROMOTION.slot() = Promotion();
    UNIT_EFFECT.slot() = UnitEffect();
    CONFIRM_DISMISS.slot().reset();
    MOVE.slot() = Move();
    PREVIEW.slot().reset();
    LAST_UNIT.slot().reset();
    unit_drag::DRAG.slot().state = 2;
}

}  // namespace ui::items_view
