#include "ui/map/world_view/living_draw.hpp"

#include <algorithm>
#include <limits>

#include "ui/kit/layers/holiday/holiday.hpp"
#include "ui/kit/draw/living/living.hpp"
#include "ui/kit/layers/map_anim/map_anim.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"

namespace ui::world_view {

using qm::sprites::cards::Card;
using rules::world::Location;

std::optional<LivingOf> living_of(const Camera& c, qm_art::QmArt* art, const Location& l) {
    if (!living::LIVING.slot() && !(holiday::ON.slot() && holiday::MOD_RUNNING.slot())) return std::nullopt;
    if (c.bent() || !(std::clamp((c.scale - 8) * 0.125f, 0.0f, 1.0f) > 0)) return std::nullopt;
    if (!(map_anim::LEVEL.slot() > 0) || !art || rules::world::is_bridge(l.kind)) return std::nullopt;
    const auto& atlas = art->atlas();
    if (!atlas || atlas->living.empty()) return std::nullopt;
    const qm_art::Living* living = atlas->living_of(l.picture[0], l.picture[1]);
    if (!living) return std::nullopt;
    return LivingOf{&*atlas, living};
}

namespace {

float edge(std::array<float, 2> a, std::array<float, 2> b, std::array<float, 2> p) {
    return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]);
}

bool holds(const Card& card, std::array<float, 2> p) {
    for (size_t i = 0; i + 2 < card.tris.size(); i += 3) {
        const auto& a = card.verts[card.tris[i]];
        const auto& b = card.verts[card.tris[i + 1]];
        const auto& c = card.verts[card.tris[i + 2]];
        const float e0 = edge(a, b, p), e1 = edge(b, c, p), e2 = edge(c, a, p);
        if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0)) return true;
    }
    return false;
}

}  // namespace

size_t part_owner(const living::ClothPart& part, std::span<const Card> cards, float x, float y, float scale) {
    const std::array<float, 2> mid{(part.x0 + part.x1) / 2, (part.y0 + part.y1) / 2};
    for (size_t i = 0; i < cards.size(); ++i)
        if (holds(cards[i], mid)) return i;
    if (cards.size() <= 1) return 0;
    const float px = x + mid[0] * scale, py = y + mid[1] * scale;
    size_t best = 0;
    float nearest = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < cards.size(); ++i) {
        const float dx = x + cards[i].foot[0] * scale - px, dy = y + cards[i].foot[1] * scale - py;
        if (const float d = dx * dx + dy * dy; d < nearest) nearest = d, best = i;
    }
    return best;
}

void draw_parts(const qm_art::Atlas& atlas, const qm_art::Slot& slot, const qm_art::Living& living,
                std::span<const Card> cards, std::optional<size_t> card, float x, float y, float scale, float vis) {
    shell::Gpu* gpu = sharp::gpu();
    if (!gpu) return;
    const double t = map_anim::now();
    for (const living::ClothPart& p : living.cloth) {
        if (card && part_owner(p, cards, x, y, scale) != *card) continue;
        sharp::Mesh m = living::part_mesh(p, {1, 1, 1, vis}, t, {slot.rect.x, slot.rect.y},
                                          {float(atlas.texture.w), float(atlas.texture.h)}, {x, y}, scale);
        m.texture = atlas.texture.id;
        sharp::draw_mesh_sharp(*gpu, m, scale, scale);
    }
}

bool draw_living_picture(const Camera& c, qm_art::QmArt* art, const Location& l, const qm_art::Slot& slot, float x,
                         float y, float scale, float vis) {
    const auto found = living_of(c, art, l);
    if (!found || !found->living->texture) return false;
    const chrome::Texture& t = *found->living->texture;
    const float k = slot.scale * scale;
    sharp::draw(t.id, x + float(slot.box.x) * k, y + float(slot.box.y) * k, {1, 1, 1, vis},
                sharp::DrawParams::sized(float(slot.box.w) * k, float(slot.box.h) * k));
    draw_parts(*found->atlas, slot, *found->living, {}, std::nullopt, x, y, scale, vis);
    return true;
}

}  // namespace ui::world_view
