// The recording GPU: the same interface as the GL backend with no GL at all.
// It keeps every quad (rectangle, source, texture, colour, material, scissor,
// target) and mesh in draw order, batches exactly like the real backend (so
// draw-call counts match) and hands out textures, targets and materials as
// plain numbers. Headless tests of screens draw into it and assert on quads().
//
//   RecordingGpu gpu;                       // usually via HeadlessShell::gpu()
//   gpu.fail_material("additive", "0:1(1): error: ...");  // a compile failure
//   ... draw ...
//   gpu.quads()[0].material_name == "default"
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ui/shell/batching_gpu.hpp"

namespace ui::shell {

struct RecordedQuad {
    Rect rect;
    // Texels of the texture (the whole texture when the quad gave none).
    Rect source;
    TextureId texture = 0;
    Color color;
    MaterialId material = 0;
    // The material's name ("default" for material 0).
    std::string material_name;
    std::optional<IRect> scissor;
    RenderTargetId target = 0;
    // The vertices' normal (zero for plain quads).
    Vec4 normal;
    Mat4 model = Mat4::identity();
    // How many uniform values had been set when it was drawn (uniform_when).
    size_t uniforms_set = 0;
};

struct RecordedMesh {
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    TextureId texture = 0;
    MaterialId material = 0;
    std::optional<IRect> scissor;
    RenderTargetId target = 0;
    Mat4 model = Mat4::identity();
    size_t uniforms_set = 0;
};

// A draw of a range of static geometry.
struct RecordedStaticDraw {
    StaticId geometry = 0;
    uint32_t first_index = 0, index_count = 0;
    TextureId texture = 0;
    MaterialId material = 0;
    Mat4 model;
    std::optional<IRect> scissor;
    RenderTargetId target = 0;
};

struct RecordedTexture {
    Size size;
    Filter filter = Filter::Nearest;
    Wrap wrap = Wrap::Clamp;
    std::vector<uint8_t> rgba;
    bool mipmaps = false;
};

struct RecordedMaterial {
    MaterialDesc desc;
    std::map<std::string, UniformValue, std::less<>> uniforms;
    std::map<std::string, TextureId, std::less<>> textures;
};

class RecordingGpu : public BatchingGpu {
public:
    explicit RecordingGpu(BatchLimits limits = {});

    // The next material of this name fails with this error text.
    void fail_material(std::string name, std::string error);
    void set_max_texture_size(uint32_t size) { max_texture_size_ = size; }

    const std::vector<RecordedQuad>& quads() const { return quads_; }
    const std::vector<RecordedMesh>& meshes() const { return meshes_; }
    const std::vector<RecordedStaticDraw>& static_draws() const { return static_draws_; }
    // The live static geometries (by the backend's own numbers) and the
    // batches replayed so far.
    size_t statics_alive() const { return statics_.size(); }
    // The live textures (render targets' included).
    size_t textures_alive() const { return textures_.size(); }
    // The next texture made gets this number while no live texture has it,
    // as GL hands a deleted texture's name out again.
    void reuse_texture_id(TextureId id) { reuse_ = id; }
    // After `made` more textures, the next one fails: it gets number 0 and
    // is not kept (as when a context is lost).
    void fail_texture_after(uint32_t made) { fail_after_ = made; }
    size_t replayed_batches() const { return replayed_; }
    // Every clear: the target and the colour.
    const std::vector<std::pair<RenderTargetId, Color>>& clears() const { return clears_; }
    const RecordedTexture* texture(TextureId id) const;
    const RecordedMaterial* material_record(MaterialId id) const;
    // Forgets the quads, meshes, clears and uniform values set (not the resources).
    void clear_records();
    // The value a uniform of the material held when a quad or mesh recording
    // `uniforms_set` was drawn; none when it was set before the last clear_records.
    std::optional<UniformValue> uniform_when(MaterialId material, std::string_view name, size_t uniforms_set) const;

    TextureId create_texture(uint32_t w, uint32_t h, std::span<const uint8_t> rgba, Filter filter,
                             Wrap wrap = Wrap::Clamp) override;
    void update_texture(TextureId texture, uint32_t x, uint32_t y, uint32_t w, uint32_t h,
                        std::span<const uint8_t> rgba) override;
    void set_filter(TextureId texture, Filter filter) override;
    void make_mipmaps(TextureId texture) override;
    Size texture_size(TextureId texture) const override;
    void delete_texture(TextureId texture) override;
    uint32_t max_texture_size() const override { return max_texture_size_; }
    RenderTarget create_render_target(uint32_t w, uint32_t h, Filter filter = Filter::Nearest) override;
    void delete_render_target(const RenderTarget& target) override;
    base::Result<MaterialId, std::string> create_material(const MaterialDesc& desc) override;
    void delete_material(MaterialId material) override;
    void set_uniform(MaterialId material, std::string_view name, const UniformValue& value) override;
    void set_texture(MaterialId material, std::string_view sampler, TextureId texture) override;
    void clear(Color color) override;
    void draw_quad(const Quad& quad) override;
    void draw_quad_with_normal(const Quad& quad, const Vec4& normal) override;
    void draw_mesh(std::span<const Vertex> vertices, std::span<const uint16_t> indices, TextureId texture) override;
    // Recorded as one mesh a quad, as drawn one by one.
    void draw_quads(std::span<const Vertex> vertices, TextureId texture) override;
    // A blank picture of the screen's or target's size (nothing is rasterised).
    Image read_screen() override;
    Image read_target(const RenderTarget& target) override;
    // Copies nothing (nothing is rasterised) but records the copy.
    void copy_to_texture(RenderTargetId source, TextureId texture) override;
    const std::vector<std::pair<RenderTargetId, TextureId>>& copies() const { return copies_; }
    // Errors come as GL raises them: a texture beyond max_texture_size gives
    // GL_INVALID_VALUE; push_error queues others.
    uint32_t take_error() override;
    void push_error(uint32_t code) { errors_.push_back(code); }
    std::string backend_name() const override { return "recording"; }
    std::string backend_version() const override { return "1"; }

    void replay_batches(const SavedBatches& batches) override;

    // Waits counted: nothing is drawn, so nothing is waited for.
    void finish() override { ++finishes_; }
    size_t finishes() const { return finishes_; }
    // Fake timer queries, off until asked for: names count from 1, a query
    // ended stays unready until ready_query gives it its nanoseconds.
    void fake_timer_queries(bool on) { timer_queries_ = on; }
    void ready_query(uint32_t name, uint64_t ns) { query_results_[name] = ns; }
    // The queries begun (true) and ended (false), in order.
    const std::vector<std::pair<uint32_t, bool>>& query_log() const { return query_log_; }
    uint32_t queries_made() const { return queries_made_; }
    bool has_timer_queries() const override { return timer_queries_; }
    uint32_t create_time_query() override { return timer_queries_ ? ++queries_made_ : 0; }
    void begin_time_query(uint32_t name) override;
    void end_time_query() override;
    bool time_query_ready(uint32_t name) override { return query_results_.count(name) != 0; }
    uint64_t time_query_ns(uint32_t name) override;

protected:
    void submit(const DrawState&, std::span<const Vertex>, std::span<const uint16_t>) override {}
    Size target_size(RenderTargetId target) const override;
    StaticId make_static(std::span<const Vertex> vertices, std::span<const uint16_t> indices) override;
    void submit_static(const DrawState& state, StaticId geometry, uint32_t first_index, uint32_t index_count) override;
    void free_static(StaticId geometry) override;
    std::vector<std::pair<std::string, UniformValue>> uniforms_of(MaterialId material) const override;

private:
    void record_mesh(std::span<const Vertex> vertices, std::span<const uint16_t> indices, TextureId texture);
    uint32_t next_id_ = 1;
    TextureId reuse_ = 0;
    std::optional<uint32_t> fail_after_;
    uint32_t max_texture_size_ = 8192;
    std::map<TextureId, RecordedTexture> textures_;
    std::map<RenderTargetId, RenderTarget> targets_;
    std::map<MaterialId, RecordedMaterial> materials_;
    std::map<std::string, std::string, std::less<>> failing_;
    std::vector<RecordedQuad> quads_;
    std::vector<RecordedMesh> meshes_;
    // Forgotten meshes, emptied, whose buffers the next ones reuse.
    std::vector<RecordedMesh> spare_meshes_;
    std::vector<RecordedStaticDraw> static_draws_;
    std::map<StaticId, RecordedMesh> statics_;
    size_t replayed_ = 0;
    std::vector<std::pair<RenderTargetId, Color>> clears_;
    std::vector<std::pair<RenderTargetId, TextureId>> copies_;
    std::vector<uint32_t> errors_;
    size_t finishes_ = 0;
    bool timer_queries_ = false;
    uint32_t queries_made_ = 0;
    std::optional<uint32_t> open_query_;
    std::map<uint32_t, uint64_t> query_results_;
    std::vector<std::pair<uint32_t, bool>> query_log_;
    struct UniformSet {
        MaterialId material = 0;
        std::string name;
        UniformValue value;
    };
    std::vector<UniformSet> uniforms_set_;
};

}  // namespace ui::shell
