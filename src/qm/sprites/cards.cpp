#include "qm/sprites/cards.hpp"

namespace qm::sprites::cards {

uint64_t sprite_key(const gfx::Image& im) {
    uint64_t h = 0xcbf29ce484222325ull;
    auto eat = [&h](uint8_t b) { h = (h ^ b) * 0x100000001b3ull; };
    for (int i = 0; i < 4; ++i) eat(uint8_t(im.width >> (8 * i)));
    for (int i = 0; i < 4; ++i) eat(uint8_t(im.height >> (8 * i)));
    for (uint8_t b : im.rgba) eat(b);
    return h;
}

std::optional<Card> checked(const RawCard& raw) {
    if (raw.verts.size() % 2 != 0 || raw.tris.empty() || raw.tris.size() % 3 != 0) return std::nullopt;
    const size_t n = raw.verts.size() / 2;
    Card c;
    for (uint32_t t : raw.tris) {
        if (t >= 65536 || t >= n) return std::nullopt;
        c.tris.push_back(uint16_t(t));
    }
    for (size_t i = 0; i < n; ++i) c.verts.push_back({raw.verts[2 * i], raw.verts[2 * i + 1]});
    c.foot = raw.foot;
    c.ground = raw.ground;
    return c;
}

}  // namespace qm::sprites::cards
