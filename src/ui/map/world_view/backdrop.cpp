#include "ui/map/world_view/backdrop.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <variant>
#include <vector>

#include "core/base/siphash.hpp"
#include "core/frame_probe/frame_probe.hpp"
#include "core/local/local.hpp"
#include "game/rules/playthrough/game.hpp"
#include "ui/kit/base/gpu_probe/gpu_probe.hpp"
#include "ui/kit/controls/assets/assets.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/map/game_bar/bar.hpp"
#include "ui/kit/layers/mist/mist.hpp"
#include "ui/kit/draw/pan_frame/pan_frame.hpp"
#include "ui/kit/input/pan/pan.hpp"
#include "ui/map/render_cache/caches.hpp"
#include "ui/map/render_cache/targets.hpp"
#include "ui/kit/draw/sharp/materials.hpp"
#include "ui/shell/shell.hpp"
#include "ui/kit/layers/view_modes/view_modes.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/map/world_view/draw_world.hpp"
#include "ui/map/world_view/effects.hpp"
#include "ui/map/world_view/commands.hpp"
#include "ui/map/world_view/map_view.hpp"
#include "ui/map/map_freeze/map_freeze.hpp"
#include "ui/kit/input/crt/crt.hpp"
#include "ui/map/map_scale/map_scale.hpp"

namespace ui::world_view {

namespace {

constexpr shell::Color BACKGROUND{10 / 255.0f, 12 / 255.0f, 10 / 255.0f, 1};

struct Hasher {
    std::vector<uint8_t> bytes;
    template <class T>
    void put(T v) {
        const size_t at = bytes.size();
        bytes.resize(at + sizeof v);
        std::memcpy(bytes.data() + at, &v, sizeof v);
    }
    void maybe(bool present) { put(uint8_t(present)); }
};

bool in_range(shell::Size s) { return s.w >= 1 && s.h >= 1 && s.w <= 8192 && s.h <= 8192; }

void bar_over(const rules::playthrough::Game& g) {
    const auto looks = [](uint8_t) { return game_bar::OvalLook::Disabled; };
    pan::unpanned([&] { (void)game_bar::draw_bar(g, looks, false); });
}

}  // namespace

BackdropFrame backdrop_frame(const rules::playthrough::Game& g) {
    BackdropFrame f;
    const Rect area = map_area();
    const LastCam& last = LAST_CAM.slot();
    const MapPoint centre = last.free_centre.value_or(hero_display_pos(g));
    f.camera = Camera::looking_in(g, area, last.zoom, centre);
    // Lit for the hour now, as the map itself would be.
    begin_effects(g, f.camera);
    f.light = FRAME_LIGHT.slot();
    f.shadow_k = f.light ? daylight::frame_shadow_k().value_or(0) : 0;
    f.now = clock::now();
    return f;
}

namespace {

void backdrop_layers(const rules::playthrough::Game& g, qm_art::QmArt* art) {
    const BackdropFrame f = backdrop_frame(g);
    WorldDraw req;
    req.game = &g;
    req.art = art;
    req.camera = f.camera;
    req.live = false;
    draw_world(req);
}

void veil() {
    const shell::Size s = widgets::screen_size();
    chrome::fill({0, 0, float(s.w), float(s.h)}, {0, 0, 0, 0.2f});
}

}  // namespace

void backdrop_world(const rules::playthrough::Game& g, qm_art::QmArt* art) {
    if (shell::Gpu* gpu = shell::active() ? &shell::active()->gpu() : nullptr)
        map_scale::draw(
            *gpu, BACKGROUND, [&] { backdrop_layers(g, art); }, map_scale::SETTING.slot());
    else backdrop_layers(g, art);
    veil();
}

namespace {

// What the frozen picture left out this frame: the picture and the screen
// pixels (x0, y0, x1, y1) it was not drawn on.
struct LeftOut {
    shell::TextureId picture = 0;
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    uint64_t frame = 0;
};
constinit local::Local<std::optional<LeftOut>> LEFT_OUT{[] { return std::optional<LeftOut>(); }};

// The picture over the screen but for the pixels `hidden` covers whole,
// in scissored bands; none when no pixel is left out.
std::optional<LeftOut> blit_around(shell::Gpu& gpu, shell::TextureId picture, shell::Rect hidden) {
    shell::Shell* sh = shell::active();
    if (!sh || gpu.scissor()) return std::nullopt;
    const shell::Size units = sh->screen_size(), px = sh->drawable_size();
    if (!units.w || !units.h) return std::nullopt;
    const float sx = float(px.w) / float(units.w), sy = float(px.h) / float(units.h);
    // A pixel's centre inside the rectangle, with a pixel to spare a side.
    LeftOut out{picture,
                int32_t(std::floor(hidden.x * sx)) + 1,
                int32_t(std::floor(hidden.y * sy)) + 1,
                int32_t(std::ceil((hidden.x + hidden.w) * sx)) - 1,
                int32_t(std::ceil((hidden.y + hidden.h) * sy)) - 1,
                gpu.frame_counter()};
    out.x0 = std::max(out.x0, 0), out.y0 = std::max(out.y0, 0);
    out.x1 = std::min(out.x1, int32_t(px.w)), out.y1 = std::min(out.y1, int32_t(px.h));
    if (out.x1 <= out.x0 || out.y1 <= out.y0) return std::nullopt;
    const int32_t W = int32_t(px.w), H = int32_t(px.h);
    for (const shell::IRect band : {shell::IRect{0, 0, W, out.y0}, shell::IRect{0, out.y1, W, H - out.y1},
                                    shell::IRect{0, out.y0, out.x0, out.y1 - out.y0},
                                    shell::IRect{out.x1, out.y0, W - out.x1, out.y1 - out.y0}}) {
        if (band.w <= 0 || band.h <= 0) continue;
        gpu.set_scissor(band);
        render_cache::blit_screen(gpu, picture);
    }
    gpu.set_scissor(std::nullopt);
    return out;
}

}  // namespace

void cover_hidden_backdrop() {
    std::optional<LeftOut>& left = LEFT_OUT.slot();
    shell::Shell* sh = shell::active();
    if (left && sh && left->frame == sh->gpu().frame_counter()) {
        shell::Gpu& gpu = sh->gpu();
        const auto scissor = gpu.scissor();
        pan::unpanned([&] {
            gpu.set_scissor(shell::IRect{left->x0, left->y0, left->x1 - left->x0, left->y1 - left->y0});
            render_cache::blit_screen(gpu, left->picture);
        });
        gpu.set_scissor(scissor);
    }
    left.reset();
}

void hidden_backdrop_covered() { LEFT_OUT.slot().reset(); }

void still_backdrop(const rules::playthrough::Game& g, qm_art::QmArt* art, std::optional<shell::Rect> hidden) {
    LEFT_OUT.slot().reset();
    shell::Shell* sh = shell::active();
    if (!sh) return;
    shell::Gpu& gpu = sh->gpu();
    // The drain after the picture, outside its stage.
    struct Drained {
        ~Drained() { gpu_probe::point(frame_probe::Stage::gpu_freeze); }
    } drained;
    frame_probe::Scoped timed(frame_probe::Stage::freeze);
    pan::unpanned([&] {
        const shell::Size px = sh->screen_size();
        // The frozen copy is of the effect's target; it is not reused while the effect runs.
        if (crt::ACTIVE.slot() || map_freeze::GATE.slot().closed || !in_range(px)) {
            map_freeze::release(gpu);
            gpu.clear(BACKGROUND);
            backdrop_world(g, art);
            return;
        }
        const uint64_t key = freeze_key(g);
        const map_freeze::Lease& held = map_freeze::LEASE.slot();
        if (held.width == px.w && held.height == px.h) {
            if (const auto picture = map_freeze::shown(gpu, key)) {
                // The frame's light still goes to what is drawn over the picture.
                (void)backdrop_frame(g);
                // The copy material replaces every pixel of the screen: no
                // clear under it. The default one blends, over the clear.
                const bool copies = sharp::built(render_cache::COPY, gpu, sharp::build_copy).has_value();
                if (!copies) gpu.clear(BACKGROUND);
                // Only the copy material writes every pixel it covers; what a
                // later opaque surface hides is not drawn.
                if (hidden && copies) LEFT_OUT.slot() = blit_around(gpu, *picture, *hidden);
                if (!LEFT_OUT.slot()) render_cache::blit_screen(gpu, *picture);
                return;
            }
        }
        gpu.clear(BACKGROUND);
        backdrop_world(g, art);
        map_freeze::capture(gpu, key, px.w, px.h);
    });
}

uint64_t freeze_key(const rules::playthrough::Game& g) {
    Hasher h;
    h.put(battle_backdrop_key(g));
    h.put(map_scale::in_use::SWITCH().value_or(map_scale::snap(map_scale::SETTING.slot())));
    h.put(map_freeze::LOOK.slot());
    h.put(g.clock.minutes);
    h.put(uint8_t(g.hero_figure ? *g.hero_figure : g.archetype == 2 || g.archetype == 3 ? g.archetype : 1));
    Hasher places;
    for (const auto& l : g.world.locations) {
        places.put(l.id), places.put(l.tile[0]), places.put(l.tile[1]), places.put(l.anchor[0]);
        places.put(l.anchor[1]), places.put(l.size[0]), places.put(l.size[1]), places.put(uint64_t(l.kind));
        places.put(l.picture[0]), places.put(l.picture[1]);
        const bool owned = !std::holds_alternative<rules::world::NeutralOwner>(l.owner);
        places.put(uint64_t(owned));
        if (owned) {
            const auto* army = std::get_if<rules::world::ArmyOwner>(&l.owner);
            places.put(uint8_t(army ? army->id : 0xFF));
        }
        places.put(l.faction), places.put(uint8_t(l.cleared)), places.put(l.attitude);
        uint64_t alive = 0;
        for (const auto& t : l.garrison) alive += !t.died_at;
        places.put(alive);
    }
    h.put(base::siphash13(0, 0, places.bytes));
    return base::siphash13(0, 0, h.bytes);
}

MapResult window_backdrop(rules::playthrough::Game& g, qm_art::QmArt* art, uint8_t command,
                          std::optional<shell::Rect> hidden) {
    struct Restore {
        float k = display::WINDOW_K;
        ~Restore() { display::WINDOW_K = k; }
    } restore;
    // The bar is drawn over the picture: a window that reaches it hides nothing.
    if (hidden) {
        const Rect b = bar_rect(), m{b.x - 16, b.y - 16, b.w + 32, b.h + 32};
        if (hidden->x < m.x + m.w && m.x < hidden->x + hidden->w && hidden->y < m.y + m.h &&
            m.y < hidden->y + hidden->h)
            hidden.reset();
    }
    display::WINDOW_K = 0;
    still_backdrop(g, art, hidden);
    using game_bar::OvalLook;
    const bool blocked = widgets::BLOCKED.slot(), foe = g.foe.has_value();
    const auto looks = [&](uint8_t i) {
        if (blocked) return OvalLook::Disabled;
        if (i == command) return OvalLook::Active;
        if ((i == 2 || i == 6) && foe) return OvalLook::Disabled;
        return OvalLook::Normal;
    };
    uint8_t oval = game_bar::NO_OVAL;
    pan::unpanned([&] { oval = game_bar::draw_bar(g, looks, false).first; });
    pan_frame::cover_bar();
    if (oval == game_bar::NO_OVAL || blocked) return std::nullopt;
    switch (oval == command ? game_bar::NO_OVAL : oval) {
        case 0: return Next{NextKind::LeaveGame};
        case 1: return Next{NextKind::Options};
        case 2:
            // The save takes the hero where he stands: the rules' own stop, a
            // wait of no hours, which breaks off a reading under way.
            g.begin_wait(0);
            return Next{NextKind::Save};
        case 3: return Next{NextKind::Load};
        case 4: return Next{NextKind::Hero};
        case 5: return Next{NextKind::Army};
        case 6: return Next{NextKind::SpellBook};
        default: return Next{NextKind::WorldMap};
    }
}

uint64_t battle_backdrop_key(const rules::playthrough::Game& g) {
    Hasher h;
    const shell::Size s = widgets::screen_size();
    h.put(int32_t(s.w)), h.put(int32_t(s.h)), h.put(display::DP), h.put(chrome::k());
    const Rect a = map_area();
    h.put(a.x), h.put(a.y), h.put(a.w), h.put(a.h);
    const LastCam& last = LAST_CAM.slot();
    h.put(last.zoom);
    h.maybe(last.free_centre.has_value());
    if (last.free_centre) h.put((*last.free_centre)[0]), h.put((*last.free_centre)[1]);
    const MapPoint hero = hero_display_pos(g);
    h.put(hero[0]), h.put(hero[1]);
    h.put(uint8_t(view_modes::tilt_view())), h.put(uint8_t(view_modes::first_person())),
        h.put(view_modes::far_ground()), h.put(uint8_t(view_modes::EYES));
    h.put(view_modes::VIEW_PITCH), h.put(view_modes::VIEW_YAW), h.put(uint8_t(view_modes::EXTEND_EDGE)),
        h.put(uint8_t(mist::MODE.slot()));
    h.put(uint8_t(g.fog.enabled)), h.put(g.fog.generation.value);
    const auto held = g.unshown_cells();
    h.put(uint64_t(held.size()));
    for (const auto& c : held) h.put(c[0]), h.put(c[1]);
    h.put(uint8_t(g.aboard())), h.put(uint8_t(g.hero_hidden()));
    if (g.ship) {
        h.put(g.ship->tile[0]), h.put(g.ship->tile[1]), h.put(uint8_t(g.aboard()));
    }
    const auto& m = g.world.tiles();
    for (const auto& army : g.world.armies) {
        h.put(int32_t(army.uid));
        const auto c = army.tile(m);
        h.put(c.first), h.put(c.second), h.put(army.figure), h.put(army.ship), h.put(uint8_t(army.ship != 0));
        h.put(uint8_t(army.attitude < 0)), h.put(uint8_t(army.chasing));
        const MapPoint p = g.army_display_pos(army);
        h.put(p[0]), h.put(p[1]), h.put(uint8_t(g.army_hidden(army)));
        h.maybe(!army.path.empty());
        if (!army.path.empty()) h.put(army.path.front()[0]), h.put(army.path.front()[1]);
    }
    return base::siphash13(0, 0, h.bytes);
}

void battle_backdrop(const rules::playthrough::Game& g, const assets::Assets& assets, BackdropCache& cache) {
    shell::Shell* sh = shell::active();
    if (!sh) return;
    shell::Gpu& gpu = sh->gpu();
    qm_art::QmArt* art = assets.art.get();
    const uint64_t key = battle_backdrop_key(g);
    const shell::Size px = sh->screen_size();
    if (in_range(px)) {
        if (!cache.picture || !(cache.picture->size == px)) {
            if (cache.picture) gpu.delete_render_target(*cache.picture);
            cache.picture = gpu.create_render_target(uint32_t(px.w), uint32_t(px.h), shell::Filter::Nearest);
            cache.held = false;
        }
        if (!cache.held || cache.key != key) {
            render_cache::fill(gpu, *cache.picture, [&] {
                gpu.clear(BACKGROUND);
                pan::unpanned([&] { backdrop_layers(g, art); });
            });
            cache.held = true;
            cache.key = key;
            ++cache.redraws;
        }
        // The veil goes over the shown picture: blended into the picture it would thin its alpha.
        gpu.clear(BACKGROUND);
        render_cache::blit_screen(gpu, cache.picture->texture);
        veil();
    } else {
        // No picture can be kept at this size: the map is drawn straight.
        if (cache.picture) gpu.delete_render_target(*cache.picture);
        cache.picture.reset();
        cache.held = false;
        gpu.clear(BACKGROUND);
        pan::unpanned([&] { backdrop_world(g, art); });
    }
    bar_over(g);
}

}  // namespace ui::world_view
