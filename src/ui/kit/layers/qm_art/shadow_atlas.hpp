// The shadow atlas of the map-object art: every map-object and building
// picture turned into a silhouette once, sharp and softened, packed into two
// textures of one layout, with each picture's place and trimmed box in a
// table indexed like the picture atlas. The world map casts its shadows from
// it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "formats/qm/gfx/objects.hpp"
#include "ui/kit/draw/chrome/chrome.hpp"
#include "ui/shell/gpu.hpp"

namespace ui::qm_art {

inline constexpr uint32_t SHADOW_ATLAS_WIDTH = 2048;

// One picture in the shadow textures, all in source pixels.
struct ShadowForm {
    std::array<float, 2> trim_source{}, trim_source_size{}, trim_offset{}, trim_size{};
    std::array<float, 2> whole_source{}, whole_size{}, whole_source_size{};
    bool operator==(const ShadowForm&) const = default;
};

// The bytes before they go to the GPU.
struct ShadowBytes {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> sharp, soft;                // RGBA, white with the coverage in alpha
    std::vector<std::optional<ShadowForm>> entries;  // KEYS entries
};

struct ShadowAtlas {
    chrome::Texture sharp, soft;
    std::vector<std::optional<ShadowForm>> entries;
    const ShadowForm* entry(uint32_t key) const {
        return key < entries.size() && entries[key] ? &*entries[key] : nullptr;
    }
};

// None when the pictures cannot be packed or the atlas is too large.
std::optional<ShadowBytes> shadow_bytes(const std::vector<qm::gfx::ObjectSprite>& sprites);
std::optional<ShadowAtlas> build_shadow_atlas(const std::vector<qm::gfx::ObjectSprite>& sprites, shell::Gpu& gpu);

}  // namespace ui::qm_art
