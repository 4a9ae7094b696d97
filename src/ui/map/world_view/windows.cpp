#include "ui/map/world_view/windows.hpp"

#include <algorithm>
#include <cmath>

#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/materials.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/layers/holiday/holiday.hpp"
#include "ui/map/lights/lights.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/map/world_view/cards_draw.hpp"
#include "ui/map/world_view/ground.hpp"
#include "ui/map/world_view/lights.hpp"
#include "ui/map/world_view/objects.hpp"
#include "ui/map/world_view/standing.hpp"

namespace ui::world_view {

namespace {

using rules::world::Location;

Vec2 cell_centre(const Camera& c, int32_t x, int32_t y) {
    const auto p = rules::map::center(c.second_layout ? rules::map::Grid::Square : rules::map::Grid::Hex, x, y);
    return {p.first, p.second};
}

// The fallback box of a building without its picture, as the object pass draws it.
shell::Rect fallback_box(const Location& l, const Camera& c) {
    const Vec2 cc = cell_centre(c, l.anchor[0], l.anchor[1]);
    const float rp = c.second_layout ? 0.34375f : 0.4330127f, s = c.scale;
    const int32_t w = std::max(l.size[0], 1), h = std::max(l.size[1], 1);
    const float width = float(w) * s;
    const float height = std::max(c.pitch_rows() * s * float(h), 0.8f * s);
    const float mid = c.area.x + s * (cc.x + float(w - 1) * -0.5f) - c.origin.x;
    const float bottom = (rp + cc.y) * s - c.origin.y + c.area.y;
    return {mid - width / 2, bottom - height, width, height};
}

// The candle's flicker of a 40-pixel block of the screen, as the windows shader has it.
float flicker(Vec2 at, double t) {
    const float h = std::sin(std::floor(at.x / 40) * 127.1f + std::floor(at.y / 40) * 311.7f) * 43758.5453f;
    const float hsh = h - std::floor(h);
    return 0.94f + 0.06f * float(std::sin(std::fmod(t, 1000.0) * 2.3 + double(hsh) * 6.2832));
}

// Two warm windows on a fallback box, and their soft halo.
void draw_box_windows(const shell::Rect& box, float night, float alpha, double t) {
    const auto glow = glow_texture();
    for (const shell::Rect& w : box_windows(box)) {
        const float k = night * alpha * flicker({w.x, w.y}, t);
        if (glow) {
            const float side = 3 * std::max(w.w, w.h);
            sharp::draw(glow->id, w.x + w.w / 2 - side / 2, w.y + w.h / 2 - side / 2,
                        {0.9f, 0.45f, 0.15f, std::clamp(0.6f * k, 0.0f, 1.0f)}, sharp::DrawParams::sized(side, side));
        }
        chrome::fill(w, {1.0f, 0.74f, 0.32f, std::clamp(1.2f * k, 0.0f, 1.0f)});
    }
}

}  // namespace

std::array<shell::Rect, 2> box_windows(const shell::Rect& b) {
    const float w = std::max(0.14f * b.w, 1.5f), h = std::max(0.22f * b.h, 2.0f);
    const float y = b.y + 0.3f * b.h;
    return {shell::Rect{b.x + 0.2f * b.w - w / 2, y, w, h}, shell::Rect{b.x + 0.8f * b.w - w / 2, y, w, h}};
}

std::optional<sharp::Garland> garland_now(double t) {
    if (!holiday::ON.slot() || !holiday::MOD_RUNNING.slot()) return std::nullopt;
    return sharp::garland_at(t);
}

float footprint_visibility(const rules::playthrough::Game& g, const Location& l) {
    float v = 1;
    for (const auto& [x, y] : footprint(l)) v = std::min(v, cell_visibility(g, x, y));
    return v;
}

void draw_building_windows(const rules::playthrough::Game& g, qm_art::QmArt* art, const Camera& camera,
                           const Shade& shade) {
    const std::optional<lights::Frame>& frame = lights::FRAME.slot();
    if (!frame || !(frame->level > 0)) return;
    const float night = frame->level;
    const qm_art::Atlas* atlas = art && art->atlas() ? &*art->atlas() : nullptr;
    shell::TextureId mask = 0;
    if (atlas)
        if (const auto& m = art->window_mask()) mask = m->id;
    const std::vector<bool> occupied = g.occupied_locations();
    const double t = clock::now();
    // The buildings that light up, with their alpha; and whether each has its picture.
    struct Lit {
        size_t index;
        float alpha;
        const qm_art::Slot* slot;
    };
    auto lit_in = [&](const Camera& c) {
        std::vector<Lit> out;
        for (size_t i = 0; i < g.world.locations.size(); ++i) {
            const Location& l = g.world.locations[i];
            if (rules::world::is_bridge(l.kind) || !location_explored(g, i)) continue;
            if (!inhabited(l, i < occupied.size() && occupied[i])) continue;
            const float fv = footprint_visibility(g, l);
            if (fv < 0.01f) continue;
            const float alpha = std::min(shade.at(c, building_foot(l, c)), fv);
            if (alpha <= 0 || (c.flat() && alpha < 1)) continue;
            out.push_back({i, alpha, atlas ? atlas->slot(1, l.picture[0], l.picture[1]) : nullptr});
        }
        return out;
    };
    if (mask)
        sharp::windows_pass(mask, garland_now(t), night, [&] {
            in_view_sprites(camera, [&](const Camera& c) {
                sharp::with_fog_cell(std::nullopt, [&] {
                    for (const Lit& b : lit_in(c)) {
                        if (!b.slot) continue;
                        const Location& l = g.world.locations[b.index];
                        const shell::Rect at = building_picture(l, art, c);
                        const Vec2 foot = building_foot(l, c);
                        const auto* cards = atlas->building_cards(l.picture[0], l.picture[1]);
                        if (!c.flat() && cards && !cards->empty()) {
                            draw_building_group(c, *atlas, *b.slot, *cards, false, at.x, at.y, c.scale / 32, foot,
                                                b.alpha);
                            continue;
                        }
                        const PictureForm f = form_of(*b.slot);
                        auto one = [&](float v) {
                            sharp::draw(atlas->texture.id, at.x, at.y, {1, 1, 1, v},
                                        sharp::DrawParams::sized(at.w, at.h, f.whole_source));
                        };
                        standing(c, foot, at, b.alpha, one);
                    }
                });
            });
        });
    // Buildings drawn as their fallback box light two windows on it.
    chrome::additive([&] {
        in_view_sprites(camera, [&](const Camera& c) {
            for (const Lit& b : lit_in(c)) {
                if (b.slot) continue;
                const Location& l = g.world.locations[b.index];
                const shell::Rect box = fallback_box(l, c);
                const shell::Rect& v = c.area;
                if (box.x > v.x + v.w || box.x + box.w < v.x || box.y > v.y + v.h || box.y + box.h < v.y) continue;
                standing(c, building_foot(l, c), box, b.alpha, [&](float a) { draw_box_windows(box, night, a, t); });
            }
        });
    });
}

}  // namespace ui::world_view
