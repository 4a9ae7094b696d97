#include "ui/map/world_view/cards_draw.hpp"

#include <algorithm>
#include <cmath>

#include "core/frame_probe/frame_probe.hpp"
#include "ui/kit/draw/chrome/materials.hpp"
#include "ui/kit/base/memo/trig.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/map/world_view/draw_list.hpp"
#include "ui/map/world_view/lights.hpp"
#include "ui/map/world_view/living_draw.hpp"
#include "ui/map/world_view/standing.hpp"

namespace ui::world_view {

namespace {

// Copies of the cards whose distance d from the line e grows by d x drop,
// shifted sideways by the yaw's lean.
std::vector<Card> shifted_cards(std::span<const Card> cards, float drop, float yaw, float e) {
    std::vector<Card> out;
    out.reserve(cards.size());
    for (const Card& c : cards) {
        const float d = c.foot[1] - e;
        const float dy = d * drop;
        const float dx = std::clamp(std::sin(yaw * 0.017453292f) * (d * -0.08f), -4.0f, 4.0f);
        Card t;
        t.verts.reserve(c.verts.size());
        for (const auto& v : c.verts) t.verts.push_back({v[0] + dx, v[1] + dy});
        t.foot = {c.foot[0] + dx, c.foot[1] + dy};
        t.tris = c.tris;
        t.ground = c.ground;
        out.push_back(std::move(t));
    }
    return out;
}

}  // namespace

std::vector<Card> tilt_cards(std::span<const Card> cards, float pitch, float yaw, float e) {
    return shifted_cards(cards, memo::sin_cos_degrees(pitch).first - 1, yaw, e);
}

std::vector<Card> lean_cards(std::span<const Card> cards, float yaw, float e) {
    return shifted_cards(cards, 0, yaw, e);
}

sharp::Mesh card_mesh_form(const Card& card, shell::Rect r, shell::Color colour, float x, float y, float scale,
                           float tw, float th, const SunLight& sun) {
    sharp::Mesh m;
    const Vec2 half{std::max(r.w / 2, 1e-6f), std::max(r.h / 2, 1e-6f)};
    auto byte = [](float v) { return uint8_t(std::clamp(v * 255, 0.0f, 255.0f)); };
    for (const auto& v : card.verts) {
        shell::Vertex out{};
        out.position[0] = x + v[0] * scale;
        out.position[1] = y + v[1] * scale;
        out.texcoord[0] = (v[0] + r.x) / std::max(tw, 1.0f);
        out.texcoord[1] = (v[1] + r.y) / std::max(th, 1.0f);
        const auto k = corner_shade(sun, {(v[0] - half.x) / half.x, (v[1] - half.y) / half.y});
        out.color[0] = byte(colour.r * k[0]), out.color[1] = byte(colour.g * k[1]);
        out.color[2] = byte(colour.b * k[2]), out.color[3] = byte(colour.a);
        m.vertices.push_back(out);
    }
    m.indices = card.tris;
    return m;
}

namespace {

// The texture the cards sample: the atlas with the whole picture's source,
// or a living record's picture (the trimmed picture with its cloth cleared).
struct CardSource {
    shell::TextureId texture = 0;
    shell::Rect rect;
    float tw = 1, th = 1;
};

CardSource card_source(const qm_art::Atlas& atlas, const qm_art::Slot& slot, const qm_art::Living* living) {
    if (living && living->texture) {
        const chrome::Texture& t = *living->texture;
        return {t.id, {-float(slot.box.x), -float(slot.box.y), slot.rect.w, slot.rect.h}, float(t.w), float(t.h)};
    }
    return {atlas.texture.id, slot.rect, float(atlas.texture.w), float(atlas.texture.h)};
}

void each_card(shell::Gpu& gpu, const CardSource& src, std::span<const Card> cards, shell::Color colour, float x,
               float y, float scale, const SunLight& sun = {}) {
    for (const Card& c : cards) {
        if (c.ground) continue;
        sharp::Mesh m = card_mesh_form(c, src.rect, colour, x, y, scale, src.tw, src.th, sun);
        m.texture = src.texture;
        sharp::draw_mesh_sharp(gpu, m, scale, scale);
    }
}

// The golden outline of a picked building: its cards eight times, shifted round.
void draw_outline(shell::Gpu& gpu, const CardSource& src, std::span<const Card> cards, float x, float y, float scale,
                  float vis) {
    const float w = std::max(1.5f * scale, 1.0f);
    static constexpr int offsets[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    chrome::silhouette([&] {
        for (const auto& d : offsets)
            each_card(gpu, src, cards, {1.0f, 0.82f, 0.42f, 0.9f * vis}, x + w * float(d[0]), y + w * float(d[1]),
                      scale);
    });
}

void draw_cards(shell::Gpu& gpu, const CardSource& src, std::span<const Card> cards, bool picked, float x, float y,
                float scale, float vis, const SunLight& sun) {
    if (picked) draw_outline(gpu, src, cards, x, y, scale, vis);
    each_card(gpu, src, cards, {1, 1, 1, vis}, x, y, scale, sun);
}

// The cards, then each card's living parts, moved as the card was.
void draw_with_parts(shell::Gpu& gpu, const qm_art::Atlas& atlas, const qm_art::Slot& slot,
                     const qm_art::Living* living, std::span<const Card> still, std::span<const Card> cards,
                     bool picked, float x, float y, float scale, float vis, const SunLight& sun) {
    draw_cards(gpu, card_source(atlas, slot, living), cards, picked, x, y, scale, vis, sun);
    if (!living || !living->texture) return;
    for (size_t i = 0; i < cards.size(); ++i) {
        const float dx = (cards[i].foot[0] - still[i].foot[0]) * scale;
        const float dy = (cards[i].foot[1] - still[i].foot[1]) * scale;
        draw_parts(atlas, slot, *living, still, i, x + dx, y + dy, scale, vis);
    }
}

}  // namespace

void draw_building_group(const Camera& c, const qm_art::Atlas& atlas, const qm_art::Slot& slot,
                         std::span<const Card> cards, bool picked, float x, float y, float scale, Vec2 foot, float vis,
                         const qm_art::Living* living, const PickRequest& pick) {
    shell::Gpu* gpu = sharp::gpu();
    if (!gpu || cards.empty()) return;
    frame_probe::sprite(slot.rect.w * slot.scale * scale, slot.rect.h * slot.scale * scale);
    const SunLight sun = building_sun(c);
    if (c.flat()) return draw_with_parts(*gpu, atlas, slot, living, cards, cards, picked, x, y, scale, vis, sun);
    const float foot_row = (foot.y - y) / scale;
    if (!c.bent()) {
        // Leaned: the cards shift by their distance from the foot row, then the group stands as one picture.
        const shell::Rect picture{x, y, slot.rect.w * slot.scale * scale, slot.rect.h * slot.scale * scale};
        const std::vector<Card> leaned = tilt_cards(cards, c.view->pitch, c.view->yaw, foot_row);
        standing_picked(c, foot, picture, vis, pick, [&](float v) {
            draw_with_parts(*gpu, atlas, slot, living, cards, leaned, picked, x, y, scale, v, sun);
        });
        return;
    }
    // On bent ground every card stands up on its own foot, picked by its own
    // quad of the trimmed picture; the outlines go first so that none covers
    // a card of the same building. Living parts are not drawn here.
    const std::vector<Card> upright = lean_cards(cards, c.view->yaw, foot_row);
    const CardSource src = card_source(atlas, slot, nullptr);
    const PictureForm f = form_of(slot);
    const shell::Rect trimmed{x + f.trim_offset.x * scale, y + f.trim_offset.y * scale, f.trim_size.x * scale,
                              f.trim_size.y * scale};
    const auto each = [&](const auto& stand_up) {
        for (size_t i = 0; i < cards.size(); ++i)
            if (!cards[i].ground) stand_up(upright[i], {x + cards[i].foot[0] * scale, y + cards[i].foot[1] * scale});
    };
    if (picked)
        each([&](const Card& card, Vec2 at) {
            standing_card(c, at, foot, trimmed, vis, nullptr,
                          [&](float v) { draw_outline(*gpu, src, std::span(&card, 1), x, y, scale, v); });
        });
    each([&](const Card& card, Vec2 at) {
        standing_card(c, at, foot, trimmed, vis, &pick, [&](float v) {
            each_card(*gpu, src, std::span(&card, 1), {1, 1, 1, v}, x, y, scale, sun);
        });
    });
}

void draw_card_ground_shadows(const rules::playthrough::Game& g, qm_art::QmArt* art, const Camera& c, float k) {
    if (!art || !art->atlas()) return;
    const qm_art::Atlas& atlas = *art->atlas();
    if (atlas.ground_shadows.empty()) return;
    const VisibleCells cells = visible_cells(c, g.world.tiles());
    const float px = c.scale / 32;
    for (size_t i = 0; i < g.world.locations.size(); ++i) {
        const rules::world::Location& l = g.world.locations[i];
        if (rules::world::is_bridge(l.kind) || !cells.building_in(l) || !location_explored(g, i)) continue;
        const auto* cards = atlas.building_cards(l.picture[0], l.picture[1]);
        const qm_art::GroundShadow* shadow = atlas.ground_shadow_of(l.picture[0], l.picture[1]);
        if (!cards || cards->empty() || !shadow || !atlas.slot(1, l.picture[0], l.picture[1])) continue;
        const shell::Rect at = building_picture(l, art, c);
        chrome::shadow_only(atlas.texture,
                            {at.x + shadow->offset.x * px, at.y + shadow->offset.y * px, shadow->size.x * px,
                             shadow->size.y * px},
                            shadow->source, k);
    }
}

}  // namespace ui::world_view
