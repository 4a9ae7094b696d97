// What the editor can place and name: the object and building pictures with
// their footprints (from the game's sprites, or fixed fallback data), the
// unit, artefact and spell names of the content, and the labels of object
// classes and building types.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qm::gfx {
struct ObjectSprites;
}
namespace rules::content {
class Content;
}

namespace editor::palette {

struct BuildingPicture {
    uint8_t width = 0, height = 0, picture_type = 0, variant = 0;
    bool operator==(const BuildingPicture&) const = default;
};

struct Palette {
    std::vector<std::pair<uint8_t, uint8_t>> objects;  // (class, sprite), sorted, unique
    std::vector<BuildingPicture> buildings;            // sorted by (type, variant), unique
    bool from_sprites = false;

    static Palette from_sprites_of(const qm::gfx::ObjectSprites& sprites);
    static Palette fallback();

    bool has_object(uint8_t object_class, uint8_t sprite) const;
    std::vector<uint8_t> classes() const;
    std::optional<BuildingPicture> picture(uint8_t picture_type, uint8_t variant) const;
    std::pair<uint8_t, uint8_t> footprint(uint8_t picture_type, uint8_t variant) const;
};

struct Choice {
    std::string name;
    uint32_t number = 0;
    bool operator==(const Choice&) const = default;
};

struct Names {
    std::vector<Choice> units, items, spells;

    static Names from_content(const rules::content::Content& content);
    // "(none)" for 0, the entry's name, else the kind label, " #" and the number.
    static std::string name(const std::vector<Choice>& list, uint32_t number, std::string_view kind_label);
    static bool has(const std::vector<Choice>& list, uint32_t number);
};

std::string object_class_label(uint8_t object_class);
std::string building_type_label(uint8_t type);
// The side of a type's square default footprint.
uint8_t default_side(uint8_t type);

}  // namespace editor::palette
