// What the flat and the depth fast paths share: their switch, the state one
// object pass keeps (the records, the atlas texture, the camera's scale and
// the frame's look), the steps of building an object's quad that do not
// depend on the view, and the check mode's counters and lines.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/local/local.hpp"
#include "ui/map/world_view/object_records.hpp"
#include "ui/map/world_view/objects.hpp"

namespace ui::qm_art {
class QmArt;
}

namespace ui::world_view::fast {

inline constexpr uint8_t OFF = 0, ON = 1, CHECK = 2;
// "0" off, "check" the check mode (both after trimming), anything else or
// unset on.
uint8_t mode_from(std::optional<std::string_view> value);

// What the checks compared and found differing, summed over the passes
// since it was last reset (the benchmarks check both paths agree).
struct Tally {
    uint64_t compared = 0, differ = 0;
};
inline constinit local::Local<Tally> TALLY{[] { return Tally(); }};

// 0: not handled (the general path draws it); 1: nothing to draw; 2: the
// quad is in the pass's mesh.
enum class Built : uint8_t { NotHandled = 0, Nothing = 1, Quad = 2 };

struct Core {
    std::shared_ptr<const object_records::Records> records;
    sharp::Mesh mesh;
    shell::TextureId texture = 0;
    shell::MaterialId material = 0;
    float texel_w = 1, texel_h = 1;
    std::optional<int> divisor;
    Camera camera;
    ObjectLook look;
    // Screen pixels per source pixel.
    float s = 1;
    uint8_t mode = OFF;
    uint32_t compared = 0, differ = 0;
    // With `gathering` on, the built quads gather in `run` (the thread's
    // buffer) and go to the batcher together: the same batches for fewer
    // steps a quad. Whoever draws anything else hands the run over first.
    bool gathering = false;
    std::vector<shell::Vertex>* run = nullptr;

    // Art with an object atlas and the pass material, or none.
    static std::optional<Core> start(const rules::map::TileMap& tiles, qm_art::QmArt* art, const Camera& camera,
                                     const ObjectLook& look, uint8_t mode);
    // The object's record when a fast path may draw it.
    const object_records::Rec* record(uint32_t index) const;
    // The small-sprite fade of a record: at most 0 is not drawn.
    float fade(const object_records::Rec& rec) const;
    // The picture's top left on the flat drawing.
    Vec2 corner(const object_records::Rec& rec) const;
    const object_records::Copy& copy(const object_records::Rec& rec) const;
    // The record's quad into the mesh at the corner.
    void quad(const object_records::Rec& rec, Vec2 at, float alpha, Vec2 fog, float k);
    // A difference found by a check: counted, its line logged for the first three.
    void differs(std::string_view line);
    // The pass's counts into TALLY.
    void tally() const;
    // " (zoom 0.3750, copy divisor Some(2))"
    std::string zoom_text() const;
    void draw(shell::Gpu& gpu) const;
    // Whether the mesh is one quad of the batcher's indices.
    bool plain_quad() const;
    // Gathers the mesh on the flat drawing when gathering, else draws it.
    void put(shell::Gpu& gpu);
    // The mesh's quad into the run as the CPU model moves it; false for a
    // mesh that is not one quad.
    bool gather(const shell::Mat4& model);
    // The gathered quads to the batcher, under whatever model is set.
    void hand_over(shell::Gpu& gpu);
};

// Whether the pieces the general path drew are exactly the fast quad.
bool same_as(std::span<const sharp::Mesh> pieces, const sharp::Mesh& quad);

}  // namespace ui::world_view::fast
