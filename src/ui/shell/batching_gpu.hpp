// The quad batcher both GPU backends share: it gathers quads and meshes into
// one vertex and index list and hands a batch to the backend whenever the
// draw state changes or the limits are reached, so the draw-call counts of the
// recording backend are the real ones. It also keeps the batch marks, the
// saved batches and the CPU model stack, and hands static geometry to the
// backend.
#pragma once

#include <vector>

#include "ui/shell/gpu.hpp"

namespace ui::shell {

class BatchingGpu : public Gpu {
public:
    explicit BatchingGpu(BatchLimits limits);

    // Called by the shell at the start of every frame: the default camera
    // (screen units over the whole screen), material 0, no scissor, the
    // identity as the only CPU model, batch counts from zero.
    void begin_frame(Size screen_units, Size physical);
    Size screen_units() const { return screen_units_; }
    Size physical() const { return physical_; }

    void set_camera(const Camera2D& camera) override;
    void set_camera(const Camera3D& camera) override;
    void set_model(const Mat4& model) override;
    void set_material(MaterialId material) override;
    void set_scissor(std::optional<IRect> scissor) override;
    MaterialId material() const override { return state_.material; }
    std::optional<IRect> scissor() const override { return state_.scissor; }
    RenderTargetId target() const override { return state_.target; }
    const Mat4& model() const override { return state_.model; }
    const Mat4& projection() const override { return state_.projection; }

    void draw_quad(const Quad& quad) override;
    void draw_quad_with_normal(const Quad& quad, const Vec4& normal) override;
    void draw_mesh(std::span<const Vertex> vertices, std::span<const uint16_t> indices, TextureId texture) override;
    void draw_quads(std::span<const Vertex> vertices, TextureId texture) override;
    void flush() override;
    uint64_t take_draw_calls() override;
    uint64_t take_bytes_uploaded() override;
    double take_submit_seconds() override;

    BatchPos batch_pos() const override;
    void new_draw_call() override { close_batch(); }
    void mark_batches() override;
    std::optional<DrawState> draw_state(uint64_t call) const override;
    std::optional<SavedBatch> batch_geometry(uint64_t call) const override;
    SavedBatches save_batches() override;
    void replay_batches(const SavedBatches& batches) override;
    void hold_batches() override;
    std::optional<SavedBatches> release_batches(const std::function<bool(const SavedBatches&)>& draw) override;
    uint64_t pixels_generation() const override { return pixels_; }
    uint64_t frame_counter() const override { return frames_; }

    StaticId create_static(std::span<const Vertex> vertices, std::span<const uint16_t> indices) override;
    void draw_static(StaticId geometry, TextureId texture, uint32_t first_index, uint32_t index_count) override;
    void delete_static(StaticId geometry) override;

    void push_cpu_model(const Mat4& model) override;
    void pop_cpu_model() override;
    size_t cpu_models() const override { return cpu_models_.size(); }
    const Mat4& cpu_model() const override { return cpu_models_.back(); }
    void set_draw_hook(DrawHook hook, void* context) override { hook_ = hook, hook_context_ = context; }

protected:
    // Draws one batch (never empty).
    virtual void submit(const DrawState& state, std::span<const Vertex> vertices,
                        std::span<const uint16_t> indices) = 0;
    // Physical size of a target; 0 is the screen.
    virtual Size target_size(RenderTargetId target) const = 0;
    // The backend's side of static geometry: checked data in, its own id
    // out (0 when it cannot keep it); drawing a checked range of it.
    virtual StaticId make_static(std::span<const Vertex> vertices, std::span<const uint16_t> indices) = 0;
    virtual void submit_static(const DrawState& state, StaticId geometry, uint32_t first_index,
                               uint32_t index_count) = 0;
    virtual void free_static(StaticId geometry) = 0;
    // A material's uniform values as they are set now.
    virtual std::vector<std::pair<std::string, UniformValue>> uniforms_of(MaterialId material) const = 0;

    const DrawState& state() const { return state_; }
    // Sends the open batch on without ending a hold (a uniform of its
    // material changes, say).
    void close_batch();
    // A texture's pixels change.
    void note_pixels() { ++pixels_; }
    bool holding() const { return holding_; }

private:
    struct Kept {
        DrawState state;
        size_t first_vertex = 0, vertex_count = 0, first_index = 0, index_count = 0;
        std::vector<std::pair<std::string, UniformValue>> uniforms;
    };
    struct Static {
        StaticId backend = 0;
        uint32_t indices = 0;
    };

    void push_quad(const Quad& quad, const Vec4& normal);
    void use_texture(TextureId texture);
    void set_view(const Mat4& projection, RenderTargetId target);
    // One draw call to the backend, counted and kept when marking.
    void send(std::span<const Vertex> vertices, std::span<const uint16_t> indices);
    // Hands a batch to the backend, counting its bytes and time.
    void submit_counted(std::span<const Vertex> vertices, std::span<const uint16_t> indices);
    // Draws the held calls in turn (with the uniforms each was drawn with)
    // and ends the hold.
    void draw_held();
    void keep(const DrawState& state, std::span<const Vertex> vertices, std::span<const uint16_t> indices,
              std::vector<std::pair<std::string, UniformValue>> uniforms);

    BatchLimits limits_;
    DrawState state_;
    std::vector<Vertex> vertices_;
    std::vector<uint16_t> indices_;
    std::vector<Vertex> moved_;
    uint64_t draw_calls_ = 0, bytes_uploaded_ = 0;
    double submit_seconds_ = 0;
    Size screen_units_;
    Size physical_;
    // This frame's counts.
    uint64_t frames_ = 0, frame_calls_ = 0, frame_vertices_ = 0, frame_indices_ = 0, generation_ = 0;
    // Draw calls kept since the mark (the first is call mark_call_).
    bool marking_ = false;
    uint64_t mark_call_ = 0;
    std::vector<Kept> kept_;
    std::vector<Vertex> kept_vertices_;
    std::vector<uint16_t> kept_indices_;
    std::vector<Mat4> cpu_models_{Mat4::identity()};
    std::vector<Static> statics_;
    bool holding_ = false;
    SavedBatches held_;
    uint64_t pixels_ = 0;
    DrawHook hook_ = nullptr;
    void* hook_context_ = nullptr;
};

}  // namespace ui::shell
