// The studio palette's thumbnails of map objects, building types and army
// models, cut from the source game's art a few a frame so that opening the
// studio never stalls, kept (failures too, never tried again), and uploaded
// as a texture the first time the palette shows each.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "formats/qm/gfx/image.hpp"
#include "ui/shell/gpu.hpp"

namespace ui::thumbs {

// A rectangle of the building atlas, in its pixels; may be fractional.
struct AtlasRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool operator==(const AtlasRect&) const = default;
};

// Where the pictures come from; the art holder is one.
class Source {
public:
    virtual ~Source() = default;
    // A unit's whole figure sheet ("Knight"), RGBA.
    virtual std::optional<qm::gfx::Image> figure_sheet(const std::string& name) = 0;
    // A map-object sprite of a class, RGBA.
    virtual std::optional<qm::gfx::Image> object(uint8_t object_class, uint8_t sprite) = 0;
    // The building atlas, built on first use: whether there is one, the
    // rectangle of a building code's first picture, and its pixels (read
    // back from the texture; asked once).
    virtual bool building_atlas() { return false; }
    virtual std::optional<AtlasRect> building_rect(uint8_t) { return std::nullopt; }
    virtual std::optional<qm::gfx::Image> building_pixels() { return std::nullopt; }
};

enum class Group : uint8_t { Objects = 0, Buildings = 1, Armies = 2 };
using Key = std::pair<Group, std::string>;

// What each thumbnail is cut from, in the order they are prepared.
struct Entry {
    Group group;
    std::string_view name;
    uint8_t object_class = 0, sprite = 0;  // objects
    std::string_view sheet;                // armies
};
extern const Entry ENTRIES[29];

inline constexpr uint32_t MAX_SIDE = 96;

class Thumbs {
public:
    // Tried keys, a failure kept as none.
    std::map<Key, std::optional<qm::gfx::Image>> images;
    std::map<Key, shell::TextureId> textures;
    // The building atlas's pixels while building thumbnails are made.
    std::optional<qm::gfx::Image> atlas;

    Thumbs() = default;
    Thumbs(Thumbs&& o) noexcept;
    Thumbs(const Thumbs&) = delete;
    Thumbs& operator=(const Thumbs&) = delete;
    // Frees the textures on the GPU that made them, while it is the frame's.
    ~Thumbs();

    // Prepares at most `budget` thumbnails not yet tried; nothing without art.
    void prepare(Source* art, uint32_t budget);
    // The thumbnail's texture, uploaded on the first ask; none while it is
    // not prepared or has no picture.
    std::optional<shell::TextureId> texture(shell::Gpu& gpu, Group group, std::string_view name);

private:
    uint64_t gpu_ = 0;
    bool atlas_read_ = false;
};

// The rectangle's pixels; none when the picture's bytes do not match its
// size, the rectangle is empty or leaves the picture, or every pixel is clear.
std::optional<qm::gfx::Image> crop(const qm::gfx::Image& picture, uint32_t x, uint32_t y, uint32_t w, uint32_t h);
// At most 96 a side, each pixel the alpha-weighted average of its box;
// none for an empty picture or one whose bytes do not match its size.
std::optional<qm::gfx::Image> fit(const qm::gfx::Image& picture);

}  // namespace ui::thumbs
