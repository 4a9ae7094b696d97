// The GPU interface every screen draws through. Two backends implement it:
// the OpenGL ES 2 one (gl_gpu.hpp, made by the SDL shell) and a recording one
// (recording_gpu.hpp) that keeps every quad for headless tests.
//
// Drawing model:
//  - Textures are RGBA8 (rows top-down), nearest or linear, clamped or
//    repeated. Texture 0 is a built-in 1x1 white texture, for filled shapes.
//  - A render target is a texture one can draw into (RenderTarget::texture
//    draws it back).
//  - A material is a program compiled from GLSL ES 1.00 text with a blend
//    state and named uniforms and textures. Material 0 is the default: the
//    texel times the vertex colour under plain alpha blending. Compile and link
//    errors come back as text.
//  - Shader inputs, by name: attributes "position" (vec3), "texcoord" (vec2),
//    "color0" (vec4, bytes 0..255 not normalised, so divide by 255), "normal"
//    (vec4); uniforms "Model" and "Projection" (mat4, set from the camera and
//    set_model); sampler "Texture" (the quad's texture). Extra samplers named
//    in MaterialDesc::textures take units 1, 2, ...
//  - Quads and meshes go into one batch; it is drawn when the material,
//    texture, scissor, camera or model changes, when it is full (the limits
//    of BatchLimits), on flush(), read-back and present. Each drawn batch is
//    one draw call; take_draw_calls() reports them.
//  - The scissor is in physical pixels of the current target, top-left origin.
//  - Every material uses one default pipeline: no culling, depth test
//    "always", no depth write, no stencil, all channels written.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/base/result.hpp"
#include "ui/shell/camera.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::shell {

using TextureId = uint32_t;
using MaterialId = uint32_t;

enum class Filter : uint8_t { Nearest, Linear };
enum class Wrap : uint8_t { Clamp, Repeat };

struct RenderTarget {
    RenderTargetId id = 0;
    TextureId texture = 0;
    Size size;
};

enum class BlendFactor : uint8_t {
    Zero,
    One,
    SrcColor,
    OneMinusSrcColor,
    SrcAlpha,
    OneMinusSrcAlpha,
    DstColor,
    OneMinusDstColor,
    DstAlpha,
    OneMinusDstAlpha,
};
enum class BlendEquation : uint8_t { Add, Subtract, ReverseSubtract };

struct BlendFunc {
    BlendEquation equation = BlendEquation::Add;
    BlendFactor src = BlendFactor::SrcAlpha;
    BlendFactor dst = BlendFactor::OneMinusSrcAlpha;
    bool operator==(const BlendFunc&) const = default;
};

// Without a separate alpha function the alpha channel blends like colour.
struct BlendState {
    BlendFunc color;
    std::optional<BlendFunc> alpha;
    bool operator==(const BlendState&) const = default;
};

enum class UniformType : uint8_t { Float, Vec2, Vec3, Vec4, Mat4, Int };

struct UniformDecl {
    std::string name;
    UniformType type = UniformType::Float;
};

using UniformValue = std::variant<float, Vec2, Vec3, Vec4, Mat4, int32_t>;

struct MaterialDesc {
    // For logs and the recording backend.
    std::string name;
    std::string vertex;
    std::string fragment;
    // Nullopt draws without blending (the source replaces the target).
    std::optional<BlendState> blend = BlendState{};
    std::vector<UniformDecl> uniforms;
    // Extra sampler names, bound to units 1, 2, ...
    std::vector<std::string> textures;
};

// One vertex of the batch, as the shaders read it.
struct Vertex {
    float position[3];
    float texcoord[2];
    uint8_t color[4];
    float normal[4];
};

// A textured quad: `rect` on the target, `source` in texels of the texture
// (an empty source takes the whole texture).
struct Quad {
    Rect rect;
    Rect source;
    TextureId texture = 0;
    Color color;
};

// How much one draw call may hold.
struct BatchLimits {
    uint32_t max_vertices = 10000;
    uint32_t max_indices = 5000;
};

// Everything one draw call is drawn with.
struct DrawState {
    MaterialId material = 0;
    TextureId texture = 0;
    std::optional<IRect> scissor;
    RenderTargetId target = 0;
    Mat4 projection;
    Mat4 model;
    bool operator==(const DrawState&) const = default;
};

// Where the batcher stands in the frame: draw calls (the open one counted),
// vertices and indices written so far, and the generation, which changes
// whenever the kept batches are started or given away (counts of another
// generation cannot be compared).
struct BatchPos {
    uint64_t draw_calls = 0, vertices = 0, indices = 0, generation = 0;
    bool operator==(const BatchPos&) const = default;
};

// One draw call as the batcher gave it to the backend; indices count from
// its first vertex. A saved batch also holds its material's uniforms.
struct SavedBatch {
    DrawState state;
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    std::vector<std::pair<std::string, UniformValue>> uniforms;
};
using SavedBatches = std::vector<SavedBatch>;

// Draw calls held back from the backend, in order, in one flat store; equal
// when every call would draw the same (vertices compared byte for byte).
struct HeldBatches {
    struct Call {
        DrawState state;
        uint32_t vertices = 0, indices = 0;
        std::vector<std::pair<std::string, UniformValue>> uniforms;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    bool operator==(const HeldBatches& other) const;
};

// Geometry kept on the GPU (vertices and u16 indices), drawn by index range.
using StaticId = uint32_t;

class Gpu {
public:
    virtual ~Gpu() = default;

    // Textures. `rgba` holds w * h * 4 bytes or is empty (contents undefined).
    virtual TextureId create_texture(uint32_t w, uint32_t h, std::span<const uint8_t> rgba, Filter filter,
                                     Wrap wrap = Wrap::Clamp) = 0;
    virtual void update_texture(TextureId texture, uint32_t x, uint32_t y, uint32_t w, uint32_t h,
                                std::span<const uint8_t> rgba) = 0;
    virtual void set_filter(TextureId texture, Filter filter) = 0;
    // Builds the texture's mipmap chain from its current pixels and samples it
    // linearly between levels (a texture shrunk far on screen stays smooth).
    virtual void make_mipmaps(TextureId texture) = 0;
    virtual Size texture_size(TextureId texture) const = 0;
    virtual void delete_texture(TextureId texture) = 0;
    virtual uint32_t max_texture_size() const = 0;

    virtual RenderTarget create_render_target(uint32_t w, uint32_t h, Filter filter = Filter::Nearest) = 0;
    virtual void delete_render_target(const RenderTarget& target) = 0;

    // Materials; the error text holds the shader compiler's or linker's log.
    virtual base::Result<MaterialId, std::string> create_material(const MaterialDesc& desc) = 0;
    virtual void delete_material(MaterialId material) = 0;
    // Unknown names are ignored (GLSL drops unused uniforms).
    virtual void set_uniform(MaterialId material, std::string_view name, const UniformValue& value) = 0;
    virtual void set_texture(MaterialId material, std::string_view sampler, TextureId texture) = 0;

    // Frame state. The camera picks the target and the projection; the
    // default camera is the screen in screen pixels (see Shell).
    virtual void set_camera(const Camera2D& camera) = 0;
    virtual void set_camera(const Camera3D& camera) = 0;
    virtual void set_model(const Mat4& model) = 0;
    virtual void set_material(MaterialId material) = 0;
    virtual void set_scissor(std::optional<IRect> scissor) = 0;
    virtual MaterialId material() const = 0;
    virtual std::optional<IRect> scissor() const = 0;
    virtual RenderTargetId target() const = 0;

    // Clears the current target (the scissor applies).
    virtual void clear(Color color) = 0;
    virtual void draw_quad(const Quad& quad) = 0;
    // The same quad with every vertex's normal set (sprite shaders read it).
    virtual void draw_quad_with_normal(const Quad& quad, const Vec4& normal) = 0;
    // Indices count from 0 into `vertices`.
    virtual void draw_mesh(std::span<const Vertex> vertices, std::span<const uint16_t> indices, TextureId texture) = 0;
    // Quads of four vertices each, batched as a draw_mesh of each with the
    // indices QUAD_INDICES would batch them, without a call per quad.
    virtual void draw_quads(std::span<const Vertex> vertices, TextureId texture) = 0;
    virtual void flush() = 0;
    // Draw calls since the last take; resets the count.
    virtual uint64_t take_draw_calls() = 0;
    // Bytes of geometry handed to the driver, and seconds spent handing over
    // draw calls, since the last take of each; each take resets its count.
    virtual uint64_t take_bytes_uploaded() = 0;
    virtual double take_submit_seconds() = 0;
    // Waits until the GPU has done everything handed to it (flush first to
    // include the open batch).
    virtual void finish() = 0;

    // Time-elapsed queries, where the context has them (an OpenGL ES 2
    // context without the timer extension has none: every call is then a
    // no-op and nothing is ever ready). One query is open at a time; its
    // result, in nanoseconds, is read once it is ready.
    virtual bool has_timer_queries() const { return false; }
    virtual uint32_t create_time_query() { return 0; }
    virtual void begin_time_query(uint32_t) {}
    virtual void end_time_query() {}
    virtual bool time_query_ready(uint32_t) { return false; }
    virtual uint64_t time_query_ns(uint32_t) { return 0; }
    virtual const Mat4& model() const = 0;
    virtual const Mat4& projection() const = 0;

    // Batch marks. The position counts from the frame's start; new_draw_call
    // makes the next quad or mesh open a draw call of its own. From
    // mark_batches on, every draw call is kept with its state and geometry:
    // draw_state and batch_geometry answer for the kept calls and the open
    // one (none for others), save_batches gives them away and stops keeping,
    // replay_batches draws saved batches again as they were.
    virtual BatchPos batch_pos() const = 0;
    virtual void new_draw_call() = 0;
    virtual void mark_batches() = 0;
    virtual std::optional<DrawState> draw_state(uint64_t call) const = 0;
    virtual std::optional<SavedBatch> batch_geometry(uint64_t call) const = 0;
    virtual SavedBatches save_batches() = 0;
    virtual void replay_batches(const SavedBatches& batches) = 0;
    // Holding: from hold_batches on, draw calls wait instead of reaching the
    // backend, until take_held gives them away undrawn and ends the hold.
    // Whatever the backend must do in turn with them (a clear, a read or a
    // copy, a change of a texture, sampler or material, static geometry, a
    // flush, a new frame) draws them first and ends the hold: take_held then
    // answers none. draw_held draws calls as they were held, each with its
    // uniforms, and puts the uniforms set now back after.
    virtual void hold_batches() = 0;
    virtual std::optional<HeldBatches> take_held() = 0;
    virtual void draw_held(const HeldBatches& held) = 0;
    // Changes of what textures hold or how they are sampled (writes, copies,
    // draws and clears into targets, filters, mipmaps, samplers, textures
    // made or deleted), counted: a picture of draw calls stays true while
    // the count stands.
    virtual uint64_t texture_changes() const = 0;
    // Frames begun so far.
    virtual uint64_t frame_counter() const = 0;

    // Static geometry: made once (0 when it cannot be, as past 65,536
    // vertices or with an index beyond them), drawn by a range of its
    // indices with the current material, camera, scissor and model and the
    // given texture, deleted when no longer drawn.
    virtual StaticId create_static(std::span<const Vertex> vertices, std::span<const uint16_t> indices) = 0;
    virtual void draw_static(StaticId geometry, TextureId texture, uint32_t first_index, uint32_t index_count) = 0;
    virtual void delete_static(StaticId geometry) = 0;

    // CPU-side model matrices: the top one moves the positions of every
    // quad and mesh drawn after it, without breaking the batch. The stack
    // starts with the identity, which is never popped.
    virtual void push_cpu_model(const Mat4& model) = 0;
    virtual void pop_cpu_model() = 0;
    virtual size_t cpu_models() const = 0;
    virtual const Mat4& cpu_model() const = 0;

    // Called before every quad or mesh reaches the batch (none by default):
    // a recording of drawing notes what was drawn past it.
    using DrawHook = void (*)(void* context);
    virtual void set_draw_hook(DrawHook hook, void* context) = 0;

    // The screen's back buffer (before the swap) or a target, top-down RGBA.
    virtual Image read_screen() = 0;
    virtual Image read_target(const RenderTarget& target) = 0;
    // Copies the top-left of the screen (source 0) or of a target into the
    // texture, as much as both hold; the texture keeps its rows top-down.
    virtual void copy_to_texture(RenderTargetId source, TextureId texture) = 0;
    // The oldest GPU error code not yet taken (GL's numbering), 0 for none.
    virtual uint32_t take_error() = 0;

    virtual std::string backend_name() const = 0;
    virtual std::string backend_version() const = 0;

    // Unique for the life of the process: caches of textures tell GPUs apart by
    // it (a new GPU may take a dead one's address).
    uint64_t instance() const { return instance_; }

private:
    static uint64_t next_instance();
    const uint64_t instance_ = next_instance();
};

// The four corners of a quad as batch vertices (top-left, top-right,
// bottom-right, bottom-left) with texture coordinates for a texture of `size`.
std::array<Vertex, 4> quad_vertices(const Quad& quad, Size size);
inline constexpr uint16_t QUAD_INDICES[6] = {0, 1, 2, 0, 2, 3};
uint8_t color_byte(float c);
// Moves the positions by a model matrix, as the CPU model stack does.
void move_vertices(std::span<Vertex> vertices, const Mat4& model);

}  // namespace ui::shell
