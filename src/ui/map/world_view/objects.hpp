// What stands on the world map: the map's objects (hills, mountains, stones,
// trees, plants) and the buildings, placed from the object atlas when the
// art has their picture and drawn as plain shapes of their class otherwise.
// Everything is placed in flat screen terms of the camera.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "game/rules/fog/fog.hpp"
#include "game/rules/map/tile_map.hpp"
#include "game/rules/world/location.hpp"
#include "ui/kit/layers/qm_art/atlas.hpp"
#include "ui/map/world_view/camera.hpp"

namespace ui::qm_art {
class QmArt;
}

namespace ui::world_view {

using rules::map::Decoration;
using rules::world::Location;

inline bool hill_class(uint8_t kind) { return kind >= 1 && kind <= 3; }

// The sun on the pictures of one frame: off, or a direction and a strength.
struct SunLight {
    bool on = false;
    Vec2 dir{};
    float strength = 0;
};

// What one frame's object drawing needs beside the camera.
struct ObjectLook {
    float anim_level = 1;  // map animation, 0 when off
    int64_t anim_ms = 0;
    bool lights = false;  // building lights: whole pictures
    SunLight sun;
    float density = 1;  // device pixels per screen point
};

// One atlas picture in source pixels: the trimmed part and the whole.
struct PictureForm {
    shell::Rect trim_source;
    Vec2 trim_offset{}, trim_size{};
    shell::Rect whole_source;
    Vec2 whole_size{};
};
PictureForm form_of(const qm_art::Slot& slot);

// The reduced copies' divisor at a camera scale: 2 below 12 px a cell, 4
// below 6, none at 12 or more or with MORVEK_SPRITE_LOD "0".
std::optional<int> sprite_lod_divisor(float scale);
// Which copy an object is drawn from at a camera scale: 0 the full picture,
// 1 the half-size copy, 2 the quarter-size one.
int copy_for_scale(float scale);
// The alpha of a picture whose smaller side is `side` device pixels: none
// at 2 or less, a smooth rise to full at 3.
float small_fade(float side);

// The shade of a corner (half sizes from the centre, each -1 or 1) under the
// sun: red, green and blue factors.
std::array<float, 3> corner_shade(const SunLight& sun, Vec2 corner);

// The object's whole picture on the screen; a two-cell square without one.
shell::Rect object_picture(const Decoration& object, qm_art::QmArt* art, const Camera& camera);
// Where the object meets the ground.
Vec2 object_foot(const Decoration& object, const Camera& camera);
// The fog cell an object is faded with: the middle of its footprint, in the camera's grid.
Vec2 object_fog(const Decoration& object, const Camera& camera);
// Whether an object is seen at all: its block (n x n cells up and left of
// its cell for classes 1 to 8, n its variant / 10, so never when n is 0;
// its cell otherwise) has an explored cell within two cells.
bool object_explored(const rules::fog::Fog& fog, const Decoration& object);

shell::Rect building_picture(const Location& location, qm_art::QmArt* art, const Camera& camera);
Vec2 building_foot(const Location& location, const Camera& camera);
// The fog cell a building is faded with: the middle of its footprint.
Vec2 building_fog(const Location& location, const Camera& camera);
// Source-pixel shift of bridge pictures 0 to 9.
Vec2 bridge_offset(uint8_t kind, uint8_t index);
// The colour of a building's box when there is no picture.
shell::Color building_colour(rules::world::LocationKind kind);

void draw_object(const Decoration& object, qm_art::QmArt* art, const Camera& camera, const ObjectLook& look,
                 float visibility = 1);
void draw_placeholder(const Decoration& object, const Camera& camera, float visibility = 1);
void draw_picture_form(const SunLight& sun, const qm_art::Atlas& atlas, const PictureForm& form, shell::Color colour,
                       float x, float y, float px);
// A building's picture, or its box with a roof and a letter without one;
// outlined when picked.
void draw_building(const Location& location, qm_art::QmArt* art, const Camera& camera, bool picked,
                   float visibility = 1);
// The daylight's shading of buildings this frame: on while the hour of the
// day is known, sun shadows are on and the sun is up.
SunLight building_sun(const Camera& camera);
void draw_building_box(const Location& location, const Camera& camera, bool picked, float visibility = 1);

}  // namespace ui::world_view
