#include "ui/shell/recording_gpu.hpp"

#include <algorithm>

namespace ui::shell {

RecordingGpu::RecordingGpu(BatchLimits limits) : BatchingGpu(limits) {
    textures_[0] = {{1, 1}, Filter::Nearest, Wrap::Clamp, {255, 255, 255, 255}};
}

void RecordingGpu::fail_material(std::string name, std::string error) { failing_[std::move(name)] = std::move(error); }

const RecordedTexture* RecordingGpu::texture(TextureId id) const {
    auto it = textures_.find(id);
    return it == textures_.end() ? nullptr : &it->second;
}

const RecordedMaterial* RecordingGpu::material_record(MaterialId id) const {
    auto it = materials_.find(id);
    return it == materials_.end() ? nullptr : &it->second;
}

void RecordingGpu::clear_records() {
    quads_.clear();
    for (RecordedMesh& m : meshes_) {
        m.vertices.clear();
        m.indices.clear();
        spare_meshes_.push_back(std::move(m));
    }
    meshes_.clear();
    static_draws_.clear();
    clears_.clear();
    uniforms_set_.clear();
}

std::optional<UniformValue> RecordingGpu::uniform_when(MaterialId material, std::string_view name, size_t seen) const {
    for (size_t i = std::min(seen, uniforms_set_.size()); i-- > 0;)
        if (uniforms_set_[i].material == material && uniforms_set_[i].name == name) return uniforms_set_[i].value;
    return std::nullopt;
}

TextureId RecordingGpu::create_texture(uint32_t w, uint32_t h, std::span<const uint8_t> rgba, Filter filter,
                                       Wrap wrap) {
    texture_changed();
    if (fail_after_ && (*fail_after_)-- == 0) {
        fail_after_.reset();
        return 0;
    }
    // As GL does, a texture beyond the limit is an error (and holds nothing).
    if (w > max_texture_size_ || h > max_texture_size_) {
        errors_.push_back(0x0501);
        w = h = 0;
    }
    RecordedTexture t{{w, h}, filter, wrap, std::vector<uint8_t>(size_t(w) * h * 4)};
    if (rgba.size() == t.rgba.size()) t.rgba.assign(rgba.begin(), rgba.end());
    const TextureId id = reuse_ != 0 && !textures_.contains(reuse_) ? reuse_ : next_id_++;
    reuse_ = 0;
    textures_[id] = std::move(t);
    return id;
}

void RecordingGpu::update_texture(TextureId texture, uint32_t x, uint32_t y, uint32_t w, uint32_t h,
                                  std::span<const uint8_t> rgba) {
    texture_changed();
    auto it = textures_.find(texture);
    if (it == textures_.end() || texture == 0) return;
    RecordedTexture& t = it->second;
    if (x + w > t.size.w || y + h > t.size.h || rgba.size() != size_t(w) * h * 4) return;
    // In turn with held calls, as the GL backend's writes are.
    if (holding()) flush();
    for (uint32_t row = 0; row < h; ++row)
        std::copy_n(rgba.data() + size_t(row) * w * 4, size_t(w) * 4,
                    t.rgba.data() + (size_t(y + row) * t.size.w + x) * 4);
}

void RecordingGpu::set_filter(TextureId texture, Filter filter) {
    texture_changed();
    if (holding()) flush();
    if (auto it = textures_.find(texture); it != textures_.end() && texture != 0) it->second.filter = filter;
}

void RecordingGpu::make_mipmaps(TextureId texture) {
    texture_changed();
    if (holding()) flush();
    if (auto it = textures_.find(texture); it != textures_.end() && texture != 0) {
        it->second.filter = Filter::Linear;
        it->second.mipmaps = true;
    }
}

Size RecordingGpu::texture_size(TextureId texture) const {
    auto it = textures_.find(texture);
    return it == textures_.end() ? Size{} : it->second.size;
}

void RecordingGpu::delete_texture(TextureId texture) {
    texture_changed();
    if (holding()) flush();
    if (texture != 0) textures_.erase(texture);
}

RenderTarget RecordingGpu::create_render_target(uint32_t w, uint32_t h, Filter filter) {
    if (holding()) flush();
    RenderTarget t{next_id_++, create_texture(w, h, {}, filter), {w, h}};
    targets_[t.id] = t;
    return t;
}

void RecordingGpu::delete_render_target(const RenderTarget& target) {
    texture_changed();
    targets_.erase(target.id);
    delete_texture(target.texture);
}

base::Result<MaterialId, std::string> RecordingGpu::create_material(const MaterialDesc& desc) {
    if (auto it = failing_.find(desc.name); it != failing_.end()) {
        std::string e = it->second;
        failing_.erase(it);
        return base::err(std::move(e));
    }
    const MaterialId id = next_id_++;
    materials_[id].desc = desc;
    return id;
}

void RecordingGpu::delete_material(MaterialId material) {
    if (holding()) flush();
    materials_.erase(material);
}

void RecordingGpu::set_uniform(MaterialId material, std::string_view name, const UniformValue& value) {
    if (auto it = materials_.find(material); it != materials_.end()) {
        it->second.uniforms.insert_or_assign(std::string(name), value);
        uniforms_set_.push_back({material, std::string(name), value});
    }
}

void RecordingGpu::set_texture(MaterialId material, std::string_view sampler, TextureId texture) {
    auto it = materials_.find(material);
    if (it == materials_.end()) return;
    const auto was = it->second.textures.find(sampler);
    if (was == it->second.textures.end() || was->second != texture) {
        if (holding()) flush();
        texture_changed();
    }
    it->second.textures.insert_or_assign(std::string(sampler), texture);
}

void RecordingGpu::clear(Color color) {
    if (target() != 0) texture_changed();
    flush();
    clears_.emplace_back(target(), color);
}

void RecordingGpu::draw_quad(const Quad& quad) { draw_quad_with_normal(quad, {}); }

void RecordingGpu::draw_quad_with_normal(const Quad& quad, const Vec4& normal) {
    BatchingGpu::draw_quad_with_normal(quad, normal);
    RecordedQuad r;
    r.normal = normal;
    r.rect = quad.rect;
    r.source = quad.source;
    if (r.source.w == 0 || r.source.h == 0) {
        const Size s = texture_size(quad.texture);
        r.source = {0, 0, float(s.w), float(s.h)};
    }
    r.texture = quad.texture;
    r.color = quad.color;
    r.material = material();
    const RecordedMaterial* m = material_record(r.material);
    r.material_name = m ? m->desc.name : "default";
    r.scissor = scissor();
    r.target = target();
    r.model = model();
    r.uniforms_set = uniforms_set_.size();
    quads_.push_back(std::move(r));
}

void RecordingGpu::draw_mesh(std::span<const Vertex> vertices, std::span<const uint16_t> indices, TextureId texture) {
    BatchingGpu::draw_mesh(vertices, indices, texture);
    record_mesh(vertices, indices, texture);
}

void RecordingGpu::draw_quads(std::span<const Vertex> vertices, TextureId texture) {
    BatchingGpu::draw_quads(vertices, texture);
    for (size_t q = 0; q + 4 <= vertices.size(); q += 4) record_mesh(vertices.subspan(q, 4), QUAD_INDICES, texture);
}

void RecordingGpu::record_mesh(std::span<const Vertex> vertices, std::span<const uint16_t> indices, TextureId texture) {
    if (vertices.empty() || indices.empty()) return;
    // Recorded into the memory of a forgotten mesh when there is one.
    RecordedMesh m;
    if (!spare_meshes_.empty()) {
        m = std::move(spare_meshes_.back());
        spare_meshes_.pop_back();
    }
    m.vertices.assign(vertices.begin(), vertices.end());
    m.indices.assign(indices.begin(), indices.end());
    m.texture = texture;
    m.material = material();
    m.scissor = scissor();
    m.target = target();
    m.model = model();
    m.uniforms_set = uniforms_set_.size();
    meshes_.push_back(std::move(m));
}

StaticId RecordingGpu::make_static(std::span<const Vertex> vertices, std::span<const uint16_t> indices) {
    const StaticId id = next_id_++;
    statics_[id] = {{vertices.begin(), vertices.end()},
                    {indices.begin(), indices.end()},
                    0,
                    0,
                    std::nullopt,
                    0,
                    Mat4::identity(),
                    0};
    return id;
}

void RecordingGpu::submit_static(const DrawState& st, StaticId geometry, uint32_t first, uint32_t count) {
    static_draws_.push_back({geometry, first, count, st.texture, st.material, st.model, st.scissor, st.target});
}

void RecordingGpu::free_static(StaticId geometry) { statics_.erase(geometry); }

std::vector<std::pair<std::string, UniformValue>> RecordingGpu::uniforms_of(MaterialId material) const {
    std::vector<std::pair<std::string, UniformValue>> out;
    if (const RecordedMaterial* m = material_record(material))
        for (const auto& [name, value] : m->uniforms) out.emplace_back(name, value);
    return out;
}

void RecordingGpu::replay_batches(const SavedBatches& batches) {
    BatchingGpu::replay_batches(batches);
    replayed_ += batches.size();
}

Size RecordingGpu::target_size(RenderTargetId target) const {
    if (target == 0) return physical();
    auto it = targets_.find(target);
    return it == targets_.end() ? Size{} : it->second.size;
}

Image RecordingGpu::read_screen() {
    flush();
    const Size s = physical();
    return {s.w, s.h, std::vector<uint8_t>(size_t(s.w) * s.h * 4)};
}

void RecordingGpu::copy_to_texture(RenderTargetId source, TextureId texture) {
    texture_changed();
    flush();
    copies_.emplace_back(source, texture);
}

uint32_t RecordingGpu::take_error() {
    if (errors_.empty()) return 0;
    const uint32_t e = errors_.front();
    errors_.erase(errors_.begin());
    return e;
}

Image RecordingGpu::read_target(const RenderTarget& target) {
    flush();
    const Size s = target_size(target.id);
    return {s.w, s.h, std::vector<uint8_t>(size_t(s.w) * s.h * 4)};
}

void RecordingGpu::begin_time_query(uint32_t name) {
    if (!timer_queries_ || open_query_) return;
    // A query begun again starts afresh.
    query_results_.erase(name);
    open_query_ = name;
    query_log_.push_back({name, true});
}

void RecordingGpu::end_time_query() {
    if (!open_query_) return;
    query_log_.push_back({*open_query_, false});
    open_query_.reset();
}

uint64_t RecordingGpu::time_query_ns(uint32_t name) {
    const auto it = query_results_.find(name);
    return it == query_results_.end() ? 0 : it->second;
}

}  // namespace ui::shell
