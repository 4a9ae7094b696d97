// The headless shell for targets that draw whole screens: its GPU batches
// every quad and mesh as both backends do, and keeps textures, materials and
// static geometry, but records no draw, which a target never reads. Keeping
// a copy of each quad (its material's name among it) took a sixth of a map
// editor frame. What it still records (clears, uniforms set) the target
// forgets each frame through gpu().clear_records().
#pragma once

#include <span>

#include "ui/shell/headless_shell.hpp"

namespace fuzz {

class QuietGpu : public ui::shell::RecordingGpu {
public:
    void draw_quad_with_normal(const ui::shell::Quad& quad, const ui::shell::Vec4& normal) override {
        BatchingGpu::draw_quad_with_normal(quad, normal);
    }
    void draw_mesh(std::span<const ui::shell::Vertex> vertices, std::span<const uint16_t> indices,
                   ui::shell::TextureId texture) override {
        BatchingGpu::draw_mesh(vertices, indices, texture);
    }
    void draw_quads(std::span<const ui::shell::Vertex> vertices, ui::shell::TextureId texture) override {
        BatchingGpu::draw_quads(vertices, texture);
    }
};

class QuietShell : public ui::shell::HeadlessShell {
public:
    using HeadlessShell::HeadlessShell;
    QuietGpu& gpu() override { return gpu_; }

protected:
    ui::shell::BatchingGpu& batcher() override { return gpu_; }

private:
    QuietGpu gpu_;
};

}  // namespace fuzz
