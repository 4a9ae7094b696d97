#include "ui/map/world_view/watch.hpp"

#include <algorithm>

#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/shell/keys.hpp"
#include "ui/shell/shell.hpp"
#include "ui/kit/layers/view_modes/view_modes.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/map/world_view/controls.hpp"
#include "ui/map/world_view/draw_world.hpp"
#include "ui/map/world_view/effects.hpp"
#include "ui/map/world_view/scroll.hpp"

namespace ui::world_view {

MapPoint watch_hero_point(const rules::playthrough::Game& g) {
    if (!g.path.empty()) return hero_display_pos(g);
    const auto t = g.tile();
    const auto c = g.world.tiles().center(t.first, t.second);
    return {c.first, c.second};
}

void watch_map(const rules::playthrough::Game& g, qm_art::QmArt* art, MapView& v, bool follow, int64_t elapsed_ms) {
    shell::Shell* sh = shell::active();
    if (sh) sh->gpu().clear({10 / 255.0f, 12 / 255.0f, 10 / 255.0f, 1});
    const bool blocked = widgets::BLOCKED.slot() || frame_input::HELD.slot();
    const Rect area = map_area();
    // 2. Zoom, without the whole-map fit switches.
    {
        ZoomInput z;
        z.fit = fit_zoom(g, area);
        z.home = view_modes::HOME_ZOOM;
        z.locked = view_modes::ZOOM_LOCKED;
        if (!blocked) z.wheel = widgets::wheel();
        using shell::Key;
        z.in = widgets::key(uint16_t('=')) || widgets::key(uint16_t(Key::KpAdd));
        z.out = widgets::key(uint16_t('-')) || widgets::key(uint16_t(Key::KpSubtract));
        apply_zoom(v, z);
    }
    // 3. Turn and tilt: no automatic turn after the hero here.
    if (view_modes::tilt_view()) {
        view_modes::VIEW_YAW = eased_yaw(view_modes::view_yaw(), view_modes::view_yaw_target(),
                                         float(std::max<int64_t>(elapsed_ms, 0)) / 1000, view_modes::auto_turn_on());
        tilt_and_turn_keys(false, 0);
    }
    // 4, 5. Following or looking around.
    const MapPoint hero = watch_hero_point(g);
    if (follow) v.free_centre.reset();
    else if (!v.free_centre) v.free_centre = hero;
    // 6. Scrolling and dragging.
    std::pair<int, int> keys{0, 0};
    if (!blocked) {
        using shell::Key;
        keys.first = int(frame_input::is_key_down(uint16_t(Key::Right))) -
                     int(frame_input::is_key_down(uint16_t(Key::Left)));
        keys.second = int(frame_input::is_key_down(uint16_t(Key::Down))) -
                      int(frame_input::is_key_down(uint16_t(Key::Up)));
    }
    frame_input::swipe_area(area.x, area.y, area.w, area.h, mapped::SwipeKind::Pan, 0);
    scroll(g, v, elapsed_ms, keys, widgets::BLOCKED.slot(), false);
    const mapped::Point d = frame_input::map_pan();
    pan(g, v, {d.x, d.y}, widgets::BLOCKED.slot());
    // 7. The camera, and 10. the map layers, timed as on the world map.
    WorldDraw req;
    req.game = &g;
    req.art = art;
    req.camera = Camera::looking_in(g, area, v.zoom, v.free_centre.value_or(hero));
    req.timed = true;
    // 8. Lit for the replay's hour, with its own lights.
    begin_effects(g, req.camera, art);
    // 9. At the player's map resolution, as the backdrops are.
    draw_world_scaled(req);
    // Following: a scroll or drag moves the view for this frame only.
    if (follow) v.free_centre.reset();
}

}  // namespace ui::world_view
