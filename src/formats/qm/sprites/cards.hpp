// Depth cards of building sprites: the sprite key every built-in sprite
// annotation is found by, and the strict reader of the built-in depth-card
// document (flat polygon cards with a foot point; sprites that stand as one).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "formats/qm/gfx/image.hpp"

namespace qm::sprites::cards {

// FNV-1a 64 of the width and height (4 bytes LE each) and the pixel bytes.
uint64_t sprite_key(const gfx::Image& picture);

struct RawCard {
    std::array<float, 2> foot{};
    std::vector<float> verts;
    std::vector<uint32_t> tris;
    bool ground = false;
};

struct Card {
    std::vector<std::array<float, 2>> verts;
    std::vector<uint16_t> tris;
    std::array<float, 2> foot{};
    bool ground = false;
    bool operator==(const Card&) const = default;
};

struct SpriteCards {
    std::vector<Card> cards;
    uint32_t w = 0;
    uint32_t h = 0;
};

using CardMap = std::unordered_map<uint64_t, SpriteCards>;

std::optional<Card> checked(const RawCard& raw);
CardMap parse(std::string_view json);
std::unordered_set<uint64_t> parse_one_card(std::string_view json);
const CardMap& builtin();
const std::unordered_set<uint64_t>& builtin_one_card();

// The built-in depth-card document.
std::string_view card_document();

}  // namespace qm::sprites::cards
