// The map-object atlas: every map-object sprite packed once into one texture,
// optionally with half- and quarter-size copies stacked below for distant
// views, and each sprite's place in flat tables indexed by its key. Beside
// it, what is known of each building sprite: its lit-window mask, its
// garland lights and its living parts (chimney smoke and waving cloth).
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "formats/depth/queue/queue.hpp"
#include "core/local/local.hpp"

#include "formats/qm/gfx/image.hpp"
#include "formats/qm/gfx/objects.hpp"
#include "formats/qm/sprites/lights.hpp"
#include "ui/kit/draw/chrome/chrome.hpp"
#include "ui/kit/layers/holiday/holiday.hpp"
#include "ui/kit/draw/living/living.hpp"
#include "ui/shell/gpu.hpp"

namespace ui::qm_art {

// A box within a picture, in its own pixels.
struct Box {
    uint32_t x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Box&) const = default;
};

// One picture's place in an atlas; a copy's drawn size is its size times
// `scale` so that it covers what the full sprite covers.
struct Slot {
    shell::Rect rect;
    Box box;
    float scale = 1;
    bool operator==(const Slot&) const = default;
};

struct Cut {
    qm::gfx::Image picture;
    std::vector<Slot> slots;  // one per input, in input order
};

// Each side divided by the factor, a remainder counting as one more pixel;
// every pixel the average of the source pixels it covers.
qm::gfx::Image downscale(const qm::gfx::Image& picture, uint32_t factor);
// The pictures packed no wider than `max_width`, or none when one does not
// fit. Each slot's box is the picture's visible part with a pixel's margin
// (ui::atlas_cut::picture_box); a picture's mask, when it has a non-empty
// one, counts as visible too.
std::optional<Cut> cut_pictures(const std::vector<qm::gfx::Image>& pictures,
                                std::span<const std::vector<uint8_t>> masks, uint32_t max_width);

inline constexpr uint32_t KEYS = 2 * 256 * 256;
inline constexpr uint32_t ATLAS_WIDTH = 2048;
// kind * 65536 + variant * 256 + frame, for kinds 0 and 1 and codes up to 255.
std::optional<uint32_t> key_index(uint32_t kind, uint32_t variant, uint32_t frame);

struct CopySlots {
    Slot half, quarter;
    bool operator==(const CopySlots&) const = default;
};

// What is known of one map-object picture's depth.
struct SpriteFlags {
    bool building = false;
    bool annotated = false;  // built-in cards, or one flat card
    bool cached = false;     // cards found in the card cache
    bool operator==(const SpriteFlags&) const = default;
};

// The moving details of one building sprite.
struct Living {
    std::vector<std::array<float, 2>> smoke;  // chimney tops, picture pixels
    std::vector<living::ClothPart> cloth;
    // The picture cut to its visible box with the cloth cleared, while it has cloth.
    std::optional<chrome::Texture> texture;
};

// The part of a building picture that is its painted ground shadow (the
// half-transparent pixels, alpha below 0.76): its rectangle in the atlas
// texture, and its place and size within the whole picture, source pixels.
struct GroundShadow {
    shell::Rect source;
    shell::Vec2 offset, size;
    bool operator==(const GroundShadow&) const = default;
};
// The box of those pixels; none when the picture has none.
std::optional<Box> shadow_box(const qm::gfx::Image& picture);

struct Atlas {
    chrome::Texture texture;
    uint32_t width = 0, height = 0;
    uint64_t bytes = 0;
    std::vector<std::optional<Slot>> full;                        // KEYS entries
    std::optional<std::vector<std::optional<CopySlots>>> copies;  // KEYS entries, when stacked
    std::vector<size_t> buildings;                                // sprite indices of kind 1
    std::vector<SpriteFlags> flags;                               // one per sprite
    // Built-in cards by key index.
    std::unordered_map<uint32_t, std::vector<depth::queue::Card>> builtin_cards;
    // Cards computed at run time, and the sprite indices still waiting for them.
    depth::queue::Overlay overlay;
    std::deque<size_t> depth_queue;
    // Building sprites' lit-window masks (one byte a pixel), garland lights
    // and living parts, by key index.
    std::unordered_map<uint32_t, std::vector<uint8_t>> window_masks;
    std::unordered_map<uint32_t, std::vector<holiday::GarlandLight>> garlands;
    std::unordered_map<uint32_t, Living> living;
    // Building pictures' painted ground shadows, by key index: laid on the
    // ground under the pictures that stand up as depth cards.
    std::unordered_map<uint32_t, GroundShadow> ground_shadows;

    const Slot* slot(uint32_t kind, uint32_t variant, uint32_t frame) const;
    // A building picture's cards, built-in first; none while building cards are off.
    const std::vector<depth::queue::Card>* building_cards(uint8_t first, uint8_t second) const;
    const std::vector<holiday::GarlandLight>* garland_of(uint8_t first, uint8_t second) const;
    const Living* living_of(uint8_t first, uint8_t second) const;
    const GroundShadow* ground_shadow_of(uint8_t first, uint8_t second) const;
};

// Builds the atlas of the sprites on the GPU (frame is the sprite's `aux`);
// logs what it did.
std::optional<Atlas> build_atlas(const std::vector<qm::gfx::ObjectSprite>& sprites, shell::Gpu& gpu);
// The buildings' flags, built-in and cached cards, the depth queue and the
// count of pictures still without cards.
void note_depth(Atlas& atlas, const std::vector<qm::gfx::ObjectSprite>& sprites);
// Each building sprite's ground shadow.
void note_ground_shadows(Atlas& atlas, const std::vector<qm::gfx::ObjectSprite>& sprites);
// Each building sprite's lit-window mask from its window boxes (one byte a
// pixel); empty for the other sprites.
std::vector<std::vector<uint8_t>> window_masks_of(const std::vector<qm::gfx::ObjectSprite>& sprites);
// The building sprites' masks that light any pixel, by key index.
void note_windows(Atlas& atlas, const std::vector<qm::gfx::ObjectSprite>& sprites,
                  const std::vector<std::vector<uint8_t>>& masks);
// Each building sprite's garland lights and living parts from its built-in
// light points; a sprite with cloth gets its cleared picture uploaded.
void note_lights(Atlas& atlas, const std::vector<qm::gfx::ObjectSprite>& sprites, shell::Gpu& gpu);

// The garland segments and the living parts of one sprite's light points.
std::vector<holiday::GarlandSegment> garland_segments(const std::vector<qm::sprites::lights::LightPoint>& points);
std::optional<Living> living_parts(const qm::gfx::Image& picture,
                                   const std::vector<qm::sprites::lights::LightPoint>& points);

// MORVEK_BUILDING_CARDS, trimmed, exactly "1"; read once per run (tests
// set BUILDING_CARDS instead).
inline constinit local::Local<std::optional<bool>> BUILDING_CARDS{[] { return std::optional<bool>(); }};
bool building_cards_on();
bool building_cards_from(const char* value);

}  // namespace ui::qm_art
