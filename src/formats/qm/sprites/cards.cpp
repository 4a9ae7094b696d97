#include "formats/qm/sprites/cards.hpp"

#include <cmath>
#include <string_view>

#include "core/digest/fnv1a.hpp"

namespace qm::sprites::cards {

uint64_t sprite_key(const gfx::Image& im) {
    char size[8];
    for (int i = 0; i < 4; ++i) size[i] = static_cast<char>(im.width >> (8 * i));
    for (int i = 0; i < 4; ++i) size[4 + i] = static_cast<char>(im.height >> (8 * i));
    const uint64_t h = digest::fnv1a(std::string_view(size, sizeof size));
    return digest::fnv1a(std::string_view(reinterpret_cast<const char*>(im.rgba.data()), im.rgba.size()), h);
}

std::optional<Card> checked(const RawCard& raw) {
    if (raw.verts.size() % 2 != 0 || raw.tris.empty() || raw.tris.size() % 3 != 0) return std::nullopt;
    // A point that is not a number would reach the meshes as garbage.
    for (float v : raw.verts)
        if (!std::isfinite(v)) return std::nullopt;
    if (!std::isfinite(raw.foot[0]) || !std::isfinite(raw.foot[1])) return std::nullopt;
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
