#include "ui/map/world_view/spell_layers.hpp"

#include <algorithm>
#include <cmath>

#include "ui/kit/draw/chrome/animations.hpp"
#include "ui/kit/draw/chrome/materials.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"

namespace ui::world_view {

std::optional<SpellDraw> spell_draw(const rules::playthrough::Game& g, const MapView& v, double now) {
    if (v.spell_fx.empty()) return std::nullopt;
    const SpellFx& fx = v.spell_fx.front();
    if (fx.kind != SpellFx::Layers || !fx.start) return std::nullopt;
    SpellDraw d;
    d.layers = &fx.layers;
    d.elapsed_ms = (now - *fx.start) * 1000;
    if (!fx.at) {
        d.at = hero_display_pos(g);
        d.cell = g.tile();
        return d;
    }
    for (const auto& a : g.world.armies)
        if (a.uid == *fx.at) {
            d.at = g.army_display_pos(a);
            d.cell = a.tile(g.world.tiles());
            return d;
        }
    return std::nullopt;
}

std::optional<size_t> layer_frame(const FxLayer& l, int64_t elapsed, size_t frames) {
    const int64_t start = l.delay, duration = l.duration;
    if (frames == 0 || elapsed < start || elapsed > start + duration) return std::nullopt;
    const int64_t i = (elapsed - start) * 49 / std::max<int64_t>(duration, 1);
    return size_t(std::clamp<int64_t>(i, 0, std::min<int64_t>(int64_t(frames) - 1, 49)));
}

void draw_spell_layer(const SpellDraw& s, uint8_t slot, const Camera& c, float visibility) {
    if (!s.layers || !std::isfinite(s.elapsed_ms)) return;
    const int64_t now = int64_t(std::clamp(s.elapsed_ms, -1e15, 1e15));
    const Vec2 at = c.flat_at(s.at);
    const float k = c.scale / 32;
    chrome::additive([&] {
        for (const FxLayer& l : *s.layers) {
            if (l.slot != slot) continue;
            const auto frames = chrome::effect_frames(l.picture);
            if (!frames) continue;
            const auto i = layer_frame(l, now, frames->size());
            if (!i) continue;
            const float side = 128 * l.scale * k;
            sharp::draw((*frames)[*i].id, at.x - 64 * l.scale * k, at.y + (l.anchor - 128) * l.scale * k,
                        {l.r, l.g, l.b, visibility}, sharp::DrawParams::sized(side, side));
        }
    });
}

Rect spell_box(const SpellDraw& s, uint8_t slot, const Camera& c) {
    const Vec2 at = c.flat_at(s.at);
    const float k = c.scale / 32;
    float x0 = at.x, y0 = at.y, x1 = at.x, y1 = at.y;
    if (s.layers)
        for (const FxLayer& l : *s.layers) {
            if (l.slot != slot) continue;
            const float top = at.y + (l.anchor - 128) * l.scale * k, side = 128 * l.scale * k;
            x0 = std::min(x0, at.x - side / 2), x1 = std::max(x1, at.x + side / 2);
            y0 = std::min(y0, top), y1 = std::max(y1, top + side);
        }
    return {x0, y0, x1 - x0, y1 - y0};
}

void push_spell_layers(const Camera& c, const SpellDraw& s, DrawList& list) {
    list.push_back({entry_key(c, 3, s.cell, s.at), {Drawable::SpellLayer, 2}});
    list.push_back({entry_key(c, 5, s.cell, s.at), {Drawable::SpellLayer, 3}});
}

}  // namespace ui::world_view
