#include "ui/map/world_view/map_view.hpp"

#include <algorithm>

#include "ui/kit/reports/trailer/trailer.hpp"
#include "ui/kit/layers/weather/weather.hpp"
#include "ui/map/world_view/effects.hpp"
#include "ui/map/world_view/figures.hpp"
#include "ui/map/world_view/shows.hpp"

namespace ui::world_view {

namespace {

// Whether a queued dialog is the window of that event.
bool window_queued(const std::deque<dialog::Dialog>& dialogs, uint16_t event) {
    return std::any_of(dialogs.begin(), dialogs.end(), [&](const dialog::Dialog& d) { return d.event == event; });
}

// A show or request plays before the queued dialogs unless its own event's
// window is among them: that window is read first.
bool plays_first(const std::deque<dialog::Dialog>& dialogs, const std::optional<uint16_t>& event) {
    return dialogs.empty() || (event && !window_queued(dialogs, *event));
}

}  // namespace

bool waits_for_window(const std::deque<dialog::Dialog>& dialogs, const Showing& show) {
    return show.dialog && window_queued(dialogs, *show.dialog);
}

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
    // The next game's weather starts at its own levels, not eased from these.
    weather::SHOWN.slot().reset();
}

bool MapView::holds_dialogs(const std::deque<dialog::Dialog>& dialogs) const {
    return return_glide || (!shows.empty() && plays_first(dialogs, shows.front().dialog)) || !spell_fx.empty();
}

bool MapView::shows_due(const rules::playthrough::Game& g, const std::deque<dialog::Dialog>& dialogs) const {
    if (!shows.empty() && plays_first(dialogs, shows.front().dialog)) return true;
    if (g.revealed.empty()) return false;
    return plays_first(dialogs, g.revealed.front().by_event);
}

void MapView::open_around_hero(const rules::playthrough::Game& g) {
    forget_shows();
    const int32_t s = g.archetype == 2 ? 9 : g.archetype == 3 ? 11 : 10;
    const auto [hx, hy] = g.tile();
    rules::playthrough::Shown around;
    around.column = hx, around.row = hy, around.radius = s;
    // Cells outside the map count as unexplored.
    for (int32_t y = hy - s; y <= hy + s; ++y)
        for (int32_t x = hx - s; x <= hx + s; ++x)
            if (g.fog.explored(x, y)) around.cells.emplace_back(x, y);
    current_show = Showing::make(g, around);
    // Its wave starts at once: no glide to it.
    if (current_show) current_show->start = view_clock - 0.8;
}

std::optional<Showing> Showing::make(const rules::playthrough::Game& g, const rules::playthrough::Shown& s) {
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

MapPoint camera_centre(const rules::playthrough::Game& g, const MapView& v) {
    // A trailer shot points the camera itself.
    if (auto t = trailer::target()) return *t;
    return v.free_centre ? *v.free_centre : hero_display_pos(g);
}

bool hero_idle(const rules::playthrough::Game& g, const MapView& v) {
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
