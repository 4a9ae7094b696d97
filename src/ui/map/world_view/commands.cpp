#include "ui/map/world_view/commands.hpp"

#include "core/diag/log.hpp"
#include "core/i18n/tr.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/map/game_bar/bar.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/input/keymap/keymap.hpp"
#include "ui/shell/keys.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/map/spell_cast/cast.hpp"
#include "ui/map/world_view/events.hpp"
#include "ui/map/world_view/pick.hpp"

namespace ui::world_view {

namespace {

using keymap::Action;

bool action_key(Action a) { return widgets::key(keymap::key_for(a)); }

std::optional<uint16_t> held_key() {
    const auto k = widgets::HELD_KEY.slot();
    if (!k || *k == 512 || widgets::BLOCKED.slot() || frame_input::SWALLOWED.slot()) return std::nullopt;
    return k;
}

// The held key, or a press let go within its own frame (a quick tap holds
// no key).
bool held_or_pressed(Action a) {
    const auto k = held_key();
    return (k && *k == keymap::key_for(a)) || action_key(a);
}

bool pointer_in_view(const Camera& c) {
    const mapped::Point p = frame_input::pointer();
    const Rect vp = c.viewport, bar = bar_rect();
    if (p.x < vp.x || p.y < vp.y || p.x > vp.x + vp.w || p.y > vp.y + vp.h) return false;
    return !(bar.h > 0 && p.x >= bar.x && p.x < bar.x + bar.w && p.y >= bar.y && p.y < bar.y + bar.h);
}

}  // namespace

std::string walk_line(CellXY from, CellXY to, size_t steps, uint64_t minutes) {
    return "WALK from (" + std::to_string(from.first) + ", " + std::to_string(from.second) + ") to (" +
           std::to_string(to.first) + ", " + std::to_string(to.second) + "): " + std::to_string(steps) + " steps, " +
           std::to_string(minutes) + " min";
}

MapResult tap_commands(rules::playthrough::Game& g, MapView& v, const Camera& c, std::optional<CellXY> pointed,
                       const Gates& gates, std::optional<std::string>& notice, std::deque<dialog::Dialog>& dialogs,
                       bool right_release) {
    MapResult result;
    const bool idle = hero_idle(g, v);
    const auto hero = g.tile();
    const CellXY hero_cell{hero.first, hero.second};
    const bool walking = !g.path.empty() && !idle;
    Targeting& aim = TARGETING.slot();
    // Aiming a spell.
    if (aim.on && idle) {
        if (widgets::right_clicked() || (!gates.blocked && widgets::key(uint16_t(shell::Key::Escape)))) {
            aim = {};
            frame_input::SWALLOWED.slot() = true;
            return result;
        }
        if (widgets::clicked() && !gates.over_minimap && pointed && !gates.over_interface) {
            const auto answer = g.curse_aim(pointed->first, pointed->second);
            if (const auto* army = std::get_if<rules::magic::Army>(&answer)) {
                const uint32_t spell = aim.spell;
                aim = {};
                // The book's own cast: a refusal says why, a reading runs with the map's time.
                (void)spell_cast::cast(g, spell, rules::magic::CastTarget(*army), notice);
            }
        }
        return result;
    }
    // Stop or cancel.
    bool stop = widgets::key(uint16_t(shell::Key::Space)) || right_release;
    if (!stop && walking && widgets::right_clicked() && pointer_in_view(c) && !gates.over_minimap) stop = true;
    if (stop) {
        // Each stop is recorded: a walk with more than its next step left
        // is cut there; a wait or a reading ends as a wait of no hours.
        if (walking) {
            if (g.path.size() > 1) g.stop_walk();
        } else if (g.wait_ticks != 0 || g.reading) {
            g.begin_wait(0);
        }
        v.route_preview.reset();
        return result;
    }
    if (walking) {
        const auto k = held_key();
        if (widgets::clicked() || (k && cuts_walk(*k, !c.flat()))) {
            if (g.path.size() > 1) g.stop_walk();
            v.route_preview.reset();
        }
        return result;
    }
    if (v.route_preview && (v.route_preview->hero_cell != hero_cell || !g.path.empty())) v.route_preview.reset();
    if (!idle) return result;
    const bool tap = widgets::clicked() && !gates.over_minimap && g.held.empty() && g.held_revealed.empty();
    if (!tap || !pointed || gates.over_interface) return result;
    const CellXY cell = *pointed;
    const auto& w = g.world;
    if (g.location) {
        std::optional<uint32_t> here = w.location_covering(cell.first, cell.second);
        if (!here) here = w.location_at(cell.first, cell.second);
        if (here && uint64_t(*here) == *g.location && *here < w.locations.size()) {
            const auto& l = w.locations[*here];
            using K = rules::world::LocationKind;
            const bool stronghold = l.kind == K::Castle || l.kind == K::Fort || l.kind == K::Ruins ||
                                    (l.kind == K::Camp && !l.cleared);
            if (stronghold && !l.cleared && !l.garrison.empty() && (l.kind == K::Ruins || l.attitude < 1)) {
                // No screen here: the App starts the pending battle through
                // ui::saves::battle, which writes the session slot first.
                g.foe = rules::playthrough::GarrisonFoe{*here};
                return result;
            }
            if (l.kind == K::Camp && l.cleared) return result;
            return handle_events(g, g.reenter_building(), notice, dialogs);
        }
    }
    if (!g.can_target(cell.first, cell.second) || cell == hero_cell) return result;
    if (plan_click(v.route_preview, cell, hero_cell, g)) return result;
    if (!v.route_preview || v.route_preview->target != cell || v.route_preview->cells.empty()) {
        notice = std::string(i18n::tr("No way through."));
        return result;
    }
    if (g.set_destination(cell.first, cell.second)) {
        v.route_preview.reset();
        diag::play(g.clock.label(), walk_line(hero_cell, cell, g.path.size(), g.minutes_left()));
    }
    return result;
}

void wait_keys(rules::playthrough::Game& g, const MapView& v, const Gates& gates) {
    // The key that begins a wait is still pressed in this frame: it must not
    // cut the wait it began, so cutting starts with the next frame.
    bool began = false;
    if (!g.foe && hero_idle(g, v)) {
        if (action_key(Action::Wait1)) audio::cue(audio::CLICK), g.begin_wait(1), began = true;
        else if (action_key(Action::Wait4)) audio::cue(audio::CLICK), g.begin_wait(4), began = true;
        else if (held_or_pressed(Action::EndlessWait)) g.begin_endless_wait(), began = true;
    }
    if (!began && g.endless_wait && g.wait_ticks != 0 && held_or_pressed(Action::EndEndlessWait)) g.end_endless_wait();
    if (!began && g.wait_ticks != 0 && !g.reading && !gates.blocked) {
        bool cut = widgets::clicked();
        for (uint16_t k : frame_input::get_keys_pressed())
            if (k != uint16_t(shell::Key::Space) && cuts_walk(k, view_modes::tilt_view())) cut = true;
        if (cut && !frame_input::SWALLOWED.slot()) {
            g.cut_wait();
            frame_input::SWALLOWED.slot() = true;
        }
    }
}

std::pair<uint8_t, uint8_t> draw_bar(const rules::playthrough::Game& g, bool blocked, bool no_foe, bool minimap_on,
                                     bool may_wait) {
    using game_bar::OvalLook;
    const auto looks = [&](uint8_t i) {
        if (blocked) return OvalLook::Disabled;
        if (i == 2 || i == 6) return no_foe ? OvalLook::Normal : OvalLook::Disabled;
        if (i == 7 && minimap_on) return OvalLook::Marked;
        return OvalLook::Normal;
    };
    return game_bar::draw_bar(g, looks, may_wait);
}

MapResult bar_commands(rules::playthrough::Game& g, MapView& v, std::pair<uint8_t, uint8_t> answer,
                       std::optional<std::string>& notice, const Gates& gates, double now) {
    MapResult r;
    switch (answer.first) {
        case 0: r = Next{NextKind::LeaveGame}; break;
        case 1: r = Next{NextKind::Options}; break;
        case 2:
            g.begin_wait(0);
            r = Next{NextKind::Save};
            break;
        case 3: r = Next{NextKind::Load}; break;
        case 4: r = Next{NextKind::Hero}; break;
        case 5:
            notice.reset();
            r = Next{NextKind::Army};
            break;
        case 6:
            notice.reset();
            r = Next{NextKind::SpellBook};
            break;
        case 7: v.minimap_on = !v.minimap_on; break;
        default:
            if (action_key(Action::Journal)) r = Next{NextKind::Hero};
            else if (!gates.blocked && widgets::key(uint16_t(shell::Key::Escape))) {
                if (v.minimap_on) v.minimap_on = false;
                else r = Next{NextKind::LeaveGame};
            } else if (!g.foe && action_key(Action::SpellBook)) {
                notice.reset();
                r = Next{NextKind::SpellBook};
            } else if (action_key(Action::HeroArmy)) {
                notice.reset();
                r = Next{NextKind::Army};
            }
    }
    if (answer.second == 0) g.begin_wait(1);
    else if (answer.second == 1 && !v.centre_glide && v.free_centre) v.centre_glide = Glide{now, *v.free_centre};
    else if (answer.second == 2) g.begin_wait(4);
    return r;
}

}  // namespace ui::world_view
