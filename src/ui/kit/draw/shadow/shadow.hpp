// Cast shadows of things standing on the map: a picture laid flat along the
// shadow direction, each point moved by its height above the foot line times
// the shadow length, its opacity ramped along the length (two meshes with
// opposite ramps, so foot and tip can take different pictures). Meshes are
// gathered in chunked batches drawn multiplied onto the map or as coverage
// into a shadow target. Also the soft silhouette and alpha blur of shadow
// sheets.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/local/local.hpp"
#include "formats/qm/gfx/image.hpp"
#include "formats/qm/sprites/cards.hpp"
#include "ui/kit/draw/sharp/materials.hpp"
#include "ui/shell/gpu.hpp"

namespace ui::shadow {

inline constexpr uint32_t CHUNK_VERTICES = 9600;
inline constexpr uint32_t CHUNK_INDICES = 4800;
inline constexpr std::array<uint8_t, 3> SHADOW_RGB{122, 127, 158};

struct Mesh {
    std::vector<shell::Vertex> vertices;
    std::vector<uint16_t> indices;
};

// Full opacity at the foot (A) or at the tip (B, C, D); see the builders.
enum class Ramp : uint8_t { A, B, C, D };

struct Projection {
    std::array<float, 2> origin{};   // screen position of the picture's top-left
    std::array<float, 2> dir{0, 1};  // unit direction the shadow falls in
    float scale = 1;                 // screen pixels per picture pixel
    float foot = 0;                  // picture y of the ground line
    float length = 1;                // shadow length per unit of height

    // A standing card's outline; `offset` is the picture's place in its atlas.
    // Ramp A or B; none when an index is past the card's vertices.
    std::optional<Mesh> card_mesh_ramp(Ramp ramp, const qm::sprites::cards::Card& card, std::array<float, 2> offset,
                                       std::array<float, 2> factors, std::array<float, 2> atlas) const;
    // A box of an upright picture (x, y, w, h in picture pixels) of the given
    // height; ramps A and D multiply three factors, B and C two (the third
    // is ignored). None when the foot is at or above the top or the box lies
    // below the foot.
    std::optional<Mesh> picture_mesh_ramp_box(Ramp ramp, std::array<float, 4> box, std::array<float, 3> factors,
                                              float height, std::array<float, 2> offset,
                                              std::array<float, 2> atlas) const;
    // The screen point of a picture point with foot line `f`.
    std::array<float, 2> at(float px, float py, float f) const;
};

struct Chunk {
    std::vector<shell::Vertex> vertices;
    std::vector<uint16_t> indices;
};

class Batch {
public:
    void push(const std::vector<shell::Vertex>& vertices, const std::vector<uint16_t>& indices);
    void push(const Mesh& m) { push(m.vertices, m.indices); }
    const std::vector<Chunk>& chunks() const { return chunks_; }
    // Consume the batch: every chunk multiplied onto the target, or as coverage.
    void draw(shell::Gpu& gpu, shell::TextureId texture);
    void draw_coverage(shell::Gpu& gpu, shell::TextureId texture);

private:
    std::vector<Chunk> chunks_;
};

inline constinit local::Local<sharp::BuiltMaterial> MULTIPLY_MATERIAL{[] { return sharp::BuiltMaterial(); }};
inline constinit local::Local<sharp::BuiltMaterial> COVERAGE_MATERIAL{[] { return sharp::BuiltMaterial(); }};

// One mesh through the multiply material (the default one without it).
void draw_multiply(shell::Gpu& gpu, const Mesh& mesh, shell::TextureId texture);

// 255 where alpha >= 204, softened by a 1-2-3-2-1 kernel both ways.
std::vector<uint8_t> silhouette(const qm::gfx::Image& picture);
// Blurs the alpha bytes of a w x h RGBA buffer in place: per pass 1-2-1 along
// rows then columns, outside pixels count as 0.
void blur_alpha(std::vector<uint8_t>& rgba, uint32_t w, uint32_t h, int passes);

}  // namespace ui::shadow
