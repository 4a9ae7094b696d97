// The map objects precomputed for the fast drawing paths: one record per
// object of the tile map with its anchor, offset, fog cell, picture size and
// its picture, whose three copies (full, half, quarter size) in the object
// atlas are kept once per picture, kept per map in RECS and rebuilt only
// when the objects, the atlas or the grid layout change; and the quads the
// fast paths build from them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/local/local.hpp"
#include "game/rules/map/tile_map.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/map/world_view/camera.hpp"

namespace ui::qm_art {
struct Atlas;
}

namespace ui::world_view::object_records {

enum class Kind : uint8_t { None, Plain, Tree };

// One part of a picture in the atlas: texture coordinates (u0, v0, u1, v1),
// its source size in texels, its offset in the picture and its drawn size,
// in source pixels.
struct Piece {
    std::array<float, 4> uv{};
    Vec2 source{}, offset{}, size{};
};

// The plain piece is the trimmed picture; the whole one serves building
// lights and swaying trees.
struct Copy {
    Piece plain, whole;
};

// Small, so that a pass over thousands of objects reads little memory; the
// copies, alike for every object of a picture, are in Records::copies.
struct Rec {
    Kind kind = Kind::None;
    uint32_t seed = 0;
    Vec2 anchor{}, offset{}, fog{}, size{};
    uint32_t picture = 0;
};

// The records of a map's objects, and each picture's copies they point to.
struct Records {
    std::vector<Rec> recs;
    std::vector<std::array<Copy, 3>> copies;
};

struct Key {
    uint64_t art = 0, tiles = 0, count = 0, atlas = 0, hash = 0;
    bool second_layout = false;
    bool operator==(const Key&) const = default;
};

struct Store {
    Key key;
    // The objects' hash of the map it was taken of: a map's objects are
    // fixed once it is built (an edit builds a new map, of a new
    // generation), so it is taken once per map, not once per pass.
    struct Hashed {
        uint64_t generation = 0, count = 0, hash = 0;
        const void* data = nullptr;
    } hashed;
    std::shared_ptr<const Records> records;
    // Lists built so far (a test sees a rebuild).
    uint64_t builds = 0;
};
inline constinit local::Local<Store> RECS{[] { return Store(); }};

// FNV-1a over the objects, one step per field.
uint64_t objects_hash(const std::vector<rules::map::Decoration>& objects);

// The object's record, its picture not yet set; kind None when no fast path
// draws it.
Rec rec_of(const rules::map::Decoration& object, const qm_art::Atlas& atlas, const Camera& camera);
// The records of the map under the art (its generation) and its atlas, kept
// until either changes.
std::shared_ptr<const Records> records(const rules::map::TileMap& tiles, uint64_t art, const qm_art::Atlas& atlas,
                                       const Camera& camera, float texel_w, float texel_h);

// The four vertices of a piece at (x, y) (the picture's top left) at
// `scale` screen pixels per source pixel: top left, top right, bottom
// right, bottom left. The plain quad's normal carries the sharp scale times
// the pass factor `k`, the tree quad's the plain scale; both the fog cell.
void plain_quad(sharp::Mesh& mesh, const Piece& piece, float alpha, float x, float y, float scale, float k, Vec2 fog);
// The tree leans with `sway` pixels at the top, less towards its foot;
// its alpha is truncated to a byte.
void tree_quad(sharp::Mesh& mesh, const Piece& piece, float alpha, float x, float y, float scale, float sway,
               float whole_height, Vec2 fog);

}  // namespace ui::world_view::object_records
