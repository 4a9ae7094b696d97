#include "ui/map/world_view/map_view.hpp"

#include "ui/kit/trailer/trailer.hpp"
#include "ui/map/world_view/effects.hpp"
#include "ui/map/world_view/figures.hpp"
#include "ui/map/world_view/shows.hpp"

namespace ui::world_view {

void MapView::forget_shows() {
    shows.clear();
    current_show.reset();
    return_glide.reset();
    centre_glide.reset();
    spell_fx.clear();
    free_centre.reset();
    route_preview.reset();
    fight_marks.clear();
    IDLE.slot().clear();
    WAKES.slot().trails.clear();
}

std::optional<Showing> Showing::make(const rules::game::Game& g, const rules::game::Shown& s) {
    // A request with no cells, no reach and no event ends the list.
    if (s.cells.empty() && s.radius < 1 && !s.by_event) return std::nullopt;
    Showing sh;
    const auto c = g.world.tiles().center(s.column, s.row);
    sh.target = {c.first, c.second};
    sh.dialog = s.by_event;
    sh.ring_radius = float(s.radius) + 0.5f;
    fill_reveal(sh, g, s);
    return sh;
}

MapPoint camera_centre(const rules::game::Game& g, const MapView& v) {
    // A trailer shot points the camera itself.
    if (auto t = trailer::target()) return *t;
    return v.free_centre ? *v.free_centre : hero_display_pos(g);
}

bool hero_idle(const rules::game::Game& g, const MapView& v) {
    return g.path.empty() && !g.reading && g.wait_ticks == 0 && !v.centre_glide;
}

void push_toast(MapView& v, std::string text, double now) {
    v.toasts.emplace_back(std::move(text), now);
    while (v.toasts.size() > 5) v.toasts.pop_front();
}

void push_spell_flash(std::optional<uint32_t> army) {
    SpellFx fx;
    fx.kind = SpellFx::Picture;
    fx.at = army;
    SPELL_FX.slot().push_back(std::move(fx));
}

}  // namespace ui::world_view
