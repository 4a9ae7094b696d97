// The quad batcher both GPU backends share: it gathers quads and meshes into
// one vertex and index list and hands a batch to the backend whenever the
// draw state changes or the limits are reached, so the draw-call counts of the
// recording backend are the real ones.
#pragma once

#include <vector>

#include "ui/shell/gpu.hpp"

namespace ui::shell {

class BatchingGpu : public Gpu {
public:
    explicit BatchingGpu(BatchLimits limits);

    // Called by the shell at the start of every frame: the default camera
    // (screen units over the whole screen), material 0, no scissor.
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

    void draw_quad(const Quad& quad) override;
    void draw_quad_with_normal(const Quad& quad, const Vec4& normal) override;
    void draw_mesh(std::span<const Vertex> vertices, std::span<const uint16_t> indices, TextureId texture) override;
    void flush() override;
    uint64_t take_draw_calls() override;

protected:
    struct DrawState {
        MaterialId material = 0;
        TextureId texture = 0;
        std::optional<IRect> scissor;
        RenderTargetId target = 0;
        Mat4 projection;
        Mat4 model;
    };

    // Draws one batch (never empty).
    virtual void submit(const DrawState& state, std::span<const Vertex> vertices,
                        std::span<const uint16_t> indices) = 0;
    // Physical size of a target; 0 is the screen.
    virtual Size target_size(RenderTargetId target) const = 0;

    const DrawState& state() const { return state_; }

private:
    void push_quad(const Quad& quad, const Vec4& normal);
    void use_texture(TextureId texture);
    void set_view(const Mat4& projection, RenderTargetId target);

    BatchLimits limits_;
    DrawState state_;
    std::vector<Vertex> vertices_;
    std::vector<uint16_t> indices_;
    uint64_t draw_calls_ = 0;
    Size screen_units_;
    Size physical_;
};

}  // namespace ui::shell
