#include "ui/shell/batching_gpu.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>

#include "core/diag/panic.hpp"
#include "ui/shell/mat4_ops.hpp"

namespace ui::shell {

uint64_t Gpu::next_instance() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1);
}

uint8_t color_byte(float c) {
    if (!(c > 0)) return 0;
    if (c >= 1) return 255;
    return static_cast<uint8_t>(std::lround(c * 255.0f));
}

std::array<Vertex, 4> quad_vertices(const Quad& q, Size size) {
    const float tw = size.w ? float(size.w) : 1.0f, th = size.h ? float(size.h) : 1.0f;
    Rect s = q.source;
    if (s.w == 0 || s.h == 0) s = {0, 0, tw, th};
    const float u0 = s.x / tw, v0 = s.y / th, u1 = (s.x + s.w) / tw, v1 = (s.y + s.h) / th;
    const float x0 = q.rect.x, y0 = q.rect.y, x1 = q.rect.x + q.rect.w, y1 = q.rect.y + q.rect.h;
    const uint8_t c[4] = {color_byte(q.color.r), color_byte(q.color.g), color_byte(q.color.b), color_byte(q.color.a)};
    std::array<Vertex, 4> v{Vertex{{x0, y0, 0}, {u0, v0}, {}, {}}, Vertex{{x1, y0, 0}, {u1, v0}, {}, {}},
                            Vertex{{x1, y1, 0}, {u1, v1}, {}, {}}, Vertex{{x0, y1, 0}, {u0, v1}, {}, {}}};
    for (auto& e : v) std::copy(c, c + 4, e.color);
    return v;
}

BatchingGpu::BatchingGpu(BatchLimits limits) : limits_(limits) {
    // A quad needs 4 vertices and 6 indices; smaller limits could never draw.
    limits_.max_vertices = std::clamp<uint32_t>(limits_.max_vertices, 4, 65536);
    limits_.max_indices = std::max<uint32_t>(limits_.max_indices, 6);
    vertices_.reserve(limits_.max_vertices);
    indices_.reserve(limits_.max_indices);
}

void BatchingGpu::begin_frame(Size screen_units, Size physical) {
    flush();
    screen_units_ = screen_units;
    physical_ = physical;
    state_.material = 0;
    state_.scissor.reset();
    state_.model = Mat4::identity();
    cpu_models_.assign(1, Mat4::identity());
    set_camera(Camera2D::from_rect({0, 0, float(screen_units.w), float(screen_units.h)}));
    ++frames_;
    frame_calls_ = frame_vertices_ = frame_indices_ = 0;
    marking_ = false;
    kept_.clear();
    kept_vertices_.clear();
    kept_indices_.clear();
    ++generation_;
}

void BatchingGpu::set_view(const Mat4& projection, RenderTargetId target) {
    if (projection == state_.projection && target == state_.target) return;
    close_batch();
    state_.projection = projection;
    state_.target = target;
}

void BatchingGpu::set_camera(const Camera2D& camera) { set_view(camera.matrix(), camera.render_target); }

void BatchingGpu::set_camera(const Camera3D& camera) {
    const Size s = target_size(camera.render_target);
    set_view(camera.matrix(s.h ? float(s.w) / float(s.h) : 1.0f), camera.render_target);
}

void BatchingGpu::set_model(const Mat4& model) {
    if (model == state_.model) return;
    close_batch();
    state_.model = model;
}

void BatchingGpu::set_material(MaterialId material) {
    if (material == state_.material) return;
    close_batch();
    state_.material = material;
}

void BatchingGpu::set_scissor(std::optional<IRect> scissor) {
    if (scissor == state_.scissor) return;
    close_batch();
    state_.scissor = scissor;
}

void BatchingGpu::use_texture(TextureId texture) {
    if (texture == state_.texture) return;
    close_batch();
    state_.texture = texture;
}

void move_vertices(std::span<Vertex> vertices, const Mat4& m) {
    if (m == Mat4::identity()) return;
    for (Vertex& v : vertices) {
        const Vec4 p = mat_vec(m, Vec4{v.position[0], v.position[1], v.position[2], 1});
        v.position[0] = p.x, v.position[1] = p.y, v.position[2] = p.z;
    }
}

void BatchingGpu::draw_quad(const Quad& quad) { push_quad(quad, {}); }

void BatchingGpu::draw_quad_with_normal(const Quad& quad, const Vec4& normal) { push_quad(quad, normal); }

void BatchingGpu::push_quad(const Quad& quad, const Vec4& normal) {
    if (hook_) hook_(hook_context_);
    use_texture(quad.texture);
    if (vertices_.size() + 4 > limits_.max_vertices || indices_.size() + 6 > limits_.max_indices) close_batch();
    const auto base = static_cast<uint16_t>(vertices_.size());
    auto v = quad_vertices(quad, texture_size(quad.texture));
    for (Vertex& e : v) {
        e.normal[0] = normal.x, e.normal[1] = normal.y, e.normal[2] = normal.z, e.normal[3] = normal.w;
    }
    move_vertices(v, cpu_models_.back());
    vertices_.insert(vertices_.end(), v.begin(), v.end());
    for (uint16_t i : QUAD_INDICES) indices_.push_back(static_cast<uint16_t>(base + i));
    frame_vertices_ += 4;
    frame_indices_ += 6;
}

void BatchingGpu::draw_mesh(std::span<const Vertex> vertices, std::span<const uint16_t> indices, TextureId texture) {
    if (vertices.empty() || indices.empty()) return;
    for (uint16_t i : indices)
        if (i >= vertices.size())
            diag::panic("mesh index " + std::to_string(i) + " past its " + std::to_string(vertices.size()) +
                        " vertices");
    if (hook_) hook_(hook_context_);
    use_texture(texture);
    if (!(cpu_models_.back() == Mat4::identity())) {
        moved_.assign(vertices.begin(), vertices.end());
        move_vertices(moved_, cpu_models_.back());
        vertices = moved_;
    }
    if (vertices.size() > limits_.max_vertices || indices.size() > limits_.max_indices) {
        // Too big for any batch: it goes alone, as it is.
        close_batch();
        if (vertices.size() > 65536) return;
        frame_vertices_ += vertices.size();
        frame_indices_ += indices.size();
        send(vertices, indices);
        return;
    }
    if (vertices_.size() + vertices.size() > limits_.max_vertices ||
        indices_.size() + indices.size() > limits_.max_indices)
        close_batch();
    const auto base = static_cast<uint16_t>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    const size_t at = indices_.size();
    indices_.resize(at + indices.size());
    uint16_t* out = indices_.data() + at;
    for (size_t k = 0; k < indices.size(); ++k) out[k] = static_cast<uint16_t>(base + indices[k]);
    frame_vertices_ += vertices.size();
    frame_indices_ += indices.size();
}

void BatchingGpu::draw_quads(std::span<const Vertex> vertices, TextureId texture) {
    const size_t quads = vertices.size() / 4;
    if (quads == 0) return;
    // Limits too small for a quad send each one alone, as draw_mesh does.
    if (limits_.max_vertices < 4 || limits_.max_indices < 6) {
        for (size_t q = 0; q < quads; ++q) BatchingGpu::draw_mesh(vertices.subspan(q * 4, 4), QUAD_INDICES, texture);
        return;
    }
    // The hook and the texture as for the first quad; for the rest of them
    // they change nothing.
    if (hook_) hook_(hook_context_);
    use_texture(texture);
    vertices = vertices.first(quads * 4);
    if (!(cpu_models_.back() == Mat4::identity())) {
        moved_.assign(vertices.begin(), vertices.end());
        move_vertices(moved_, cpu_models_.back());
        vertices = moved_;
    }
    // A batch's room at a time: flushed where the quad that does not fit
    // would flush it.
    for (size_t q = 0; q < quads;) {
        size_t room = std::min((limits_.max_vertices - std::min<size_t>(vertices_.size(), limits_.max_vertices)) / 4,
                               (limits_.max_indices - std::min<size_t>(indices_.size(), limits_.max_indices)) / 6);
        if (room == 0) {
            close_batch();
            continue;
        }
        const size_t n = std::min(room, quads - q);
        auto base = static_cast<uint16_t>(vertices_.size());
        vertices_.insert(vertices_.end(), vertices.begin() + ptrdiff_t(q * 4),
                         vertices.begin() + ptrdiff_t((q + n) * 4));
        const size_t at = indices_.size();
        indices_.resize(at + n * 6);
        uint16_t* out = indices_.data() + at;
        for (size_t k = 0; k < n; ++k, base = static_cast<uint16_t>(base + 4))
            for (const uint16_t i : QUAD_INDICES) *out++ = static_cast<uint16_t>(base + i);
        frame_vertices_ += n * 4;
        frame_indices_ += n * 6;
        q += n;
    }
}

void BatchingGpu::send(std::span<const Vertex> vertices, std::span<const uint16_t> indices) {
    if (holding_) {
        held_.calls.push_back(
            {state_, uint32_t(vertices.size()), uint32_t(indices.size()), uniforms_of(state_.material)});
        held_.vertices.insert(held_.vertices.end(), vertices.begin(), vertices.end());
        held_.indices.insert(held_.indices.end(), indices.begin(), indices.end());
        return;
    }
    ++draw_calls_;
    ++frame_calls_;
    if (state_.target != 0) texture_changed();
    if (marking_) {
        kept_.push_back({state_, kept_vertices_.size(), vertices.size(), kept_indices_.size(), indices.size(),
                         uniforms_of(state_.material)});
        kept_vertices_.insert(kept_vertices_.end(), vertices.begin(), vertices.end());
        kept_indices_.insert(kept_indices_.end(), indices.begin(), indices.end());
    }
    submit_counted(vertices, indices);
}

void BatchingGpu::submit_counted(std::span<const Vertex> vertices, std::span<const uint16_t> indices) {
    bytes_uploaded_ += vertices.size_bytes() + indices.size_bytes();
    const auto t0 = std::chrono::steady_clock::now();
    submit(state_, vertices, indices);
    submit_seconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BatchingGpu::close_batch() {
    if (indices_.empty()) {
        vertices_.clear();
        return;
    }
    send(vertices_, indices_);
    vertices_.clear();
    indices_.clear();
}

void BatchingGpu::flush() {
    close_batch();
    if (!holding_) return;
    // What comes next must find the held calls drawn.
    holding_ = false;
    draw_held(held_);
    held_ = {};
}

bool HeldBatches::operator==(const HeldBatches& o) const {
    static_assert(sizeof(Vertex) == 40, "vertices compare as bytes: no padding");
    return calls == o.calls && indices == o.indices && vertices.size() == o.vertices.size() &&
           (vertices.empty() || std::memcmp(vertices.data(), o.vertices.data(), vertices.size() * sizeof(Vertex)) == 0);
}

void BatchingGpu::hold_batches() {
    flush();
    holding_ = true;
    held_ = {};
}

std::optional<HeldBatches> BatchingGpu::take_held() {
    if (!holding_) return std::nullopt;
    close_batch();
    holding_ = false;
    return std::exchange(held_, {});
}

void BatchingGpu::draw_held(const HeldBatches& held) {
    flush();
    const DrawState was = state_;
    std::vector<std::pair<MaterialId, std::vector<std::pair<std::string, UniformValue>>>> set_now;
    size_t v = 0, i = 0;
    for (const HeldBatches::Call& c : held.calls) {
        if (std::none_of(set_now.begin(), set_now.end(), [&](const auto& m) { return m.first == c.state.material; }))
            set_now.emplace_back(c.state.material, uniforms_of(c.state.material));
        for (const auto& [name, value] : c.uniforms) set_uniform(c.state.material, name, value);
        state_ = c.state;
        send(std::span(held.vertices).subspan(v, c.vertices), std::span(held.indices).subspan(i, c.indices));
        v += c.vertices;
        i += c.indices;
    }
    state_ = was;
    for (const auto& [material, uniforms] : set_now)
        for (const auto& [name, value] : uniforms) set_uniform(material, name, value);
}

uint64_t BatchingGpu::take_draw_calls() { return std::exchange(draw_calls_, 0); }
uint64_t BatchingGpu::take_bytes_uploaded() { return std::exchange(bytes_uploaded_, 0); }
double BatchingGpu::take_submit_seconds() { return std::exchange(submit_seconds_, 0.0); }

BatchPos BatchingGpu::batch_pos() const {
    return {frame_calls_ + (indices_.empty() ? 0 : 1), frame_vertices_, frame_indices_, generation_};
}

void BatchingGpu::mark_batches() {
    flush();
    marking_ = true;
    mark_call_ = frame_calls_;
    kept_.clear();
    kept_vertices_.clear();
    kept_indices_.clear();
    ++generation_;
}

std::optional<DrawState> BatchingGpu::draw_state(uint64_t call) const {
    if (call == frame_calls_ && !indices_.empty()) return state_;
    if (!marking_ || call < mark_call_ || call - mark_call_ >= kept_.size()) return std::nullopt;
    return kept_[size_t(call - mark_call_)].state;
}

std::optional<SavedBatch> BatchingGpu::batch_geometry(uint64_t call) const {
    if (call == frame_calls_ && !indices_.empty())
        return SavedBatch{state_, vertices_, indices_, uniforms_of(state_.material)};
    if (!marking_ || call < mark_call_ || call - mark_call_ >= kept_.size()) return std::nullopt;
    const Kept& k = kept_[size_t(call - mark_call_)];
    const auto v = kept_vertices_.begin() + ptrdiff_t(k.first_vertex);
    const auto i = kept_indices_.begin() + ptrdiff_t(k.first_index);
    return SavedBatch{k.state, {v, v + ptrdiff_t(k.vertex_count)}, {i, i + ptrdiff_t(k.index_count)}, k.uniforms};
}

SavedBatches BatchingGpu::save_batches() {
    flush();
    SavedBatches out;
    if (marking_) {
        out.reserve(kept_.size());
        for (uint64_t c = 0; c < kept_.size(); ++c) out.push_back(*batch_geometry(mark_call_ + c));
    }
    marking_ = false;
    kept_.clear();
    kept_vertices_.clear();
    kept_indices_.clear();
    ++generation_;
    return out;
}

void BatchingGpu::replay_batches(const SavedBatches& batches) {
    flush();
    const DrawState was = state_;
    for (const SavedBatch& b : batches) {
        if (b.vertices.empty() || b.indices.empty()) continue;
        for (const auto& [name, value] : b.uniforms) set_uniform(b.state.material, name, value);
        state_ = b.state;
        ++draw_calls_;
        ++frame_calls_;
        frame_vertices_ += b.vertices.size();
        frame_indices_ += b.indices.size();
        submit_counted(b.vertices, b.indices);
    }
    state_ = was;
}

StaticId BatchingGpu::create_static(std::span<const Vertex> vertices, std::span<const uint16_t> indices) {
    if (vertices.empty() || indices.empty() || vertices.size() > 65536) return 0;
    for (const uint16_t i : indices)
        if (i >= vertices.size()) return 0;
    const StaticId backend = make_static(vertices, indices);
    if (!backend) return 0;
    // A deleted one's number is taken again.
    for (size_t i = 0; i < statics_.size(); ++i)
        if (!statics_[i].backend) {
            statics_[i] = {backend, uint32_t(indices.size())};
            return StaticId(i + 1);
        }
    statics_.push_back({backend, uint32_t(indices.size())});
    return StaticId(statics_.size());
}

void BatchingGpu::draw_static(StaticId geometry, TextureId texture, uint32_t first, uint32_t count) {
    if (geometry == 0 || geometry > statics_.size()) return;
    const Static& s = statics_[geometry - 1];
    if (!s.backend || count == 0 || first > s.indices || count > s.indices - first) return;
    use_texture(texture);
    flush();
    ++draw_calls_;
    ++frame_calls_;
    if (state_.target != 0) texture_changed();
    const auto t0 = std::chrono::steady_clock::now();
    submit_static(state_, s.backend, first, count);
    submit_seconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BatchingGpu::delete_static(StaticId geometry) {
    if (geometry == 0 || geometry > statics_.size()) return;
    Static& s = statics_[geometry - 1];
    if (!s.backend) return;
    flush();
    free_static(s.backend);
    s = {};
}

void BatchingGpu::push_cpu_model(const Mat4& model) { cpu_models_.push_back(model); }

void BatchingGpu::pop_cpu_model() {
    if (cpu_models_.size() > 1) cpu_models_.pop_back();
}

}  // namespace ui::shell
