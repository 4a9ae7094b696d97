#include "ui/shell/gl_gpu.hpp"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace ui::shell {

const char* const DEFAULT_VERTEX_SHADER = R"(#version 100
attribute vec3 position;
attribute vec2 texcoord;
attribute vec4 color0;
varying lowp vec4 color;
varying mediump vec2 uv;
uniform mat4 Model;
uniform mat4 Projection;
void main() {
    gl_Position = Projection * Model * vec4(position, 1.0);
    color = color0 / 255.0;
    uv = texcoord;
}
)";

namespace {

constexpr GLuint ATTR_POSITION = 0, ATTR_TEXCOORD = 1, ATTR_COLOR = 2, ATTR_NORMAL = 3;

const char* DEFAULT_FRAGMENT = R"(#version 100
varying lowp vec4 color;
varying mediump vec2 uv;
uniform sampler2D Texture;
void main() {
    gl_FragColor = color * texture2D(Texture, uv);
}
)";

GLenum gl_factor(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero: return GL_ZERO;
        case BlendFactor::One: return GL_ONE;
        case BlendFactor::SrcColor: return GL_SRC_COLOR;
        case BlendFactor::OneMinusSrcColor: return GL_ONE_MINUS_SRC_COLOR;
        case BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
        case BlendFactor::OneMinusSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
        case BlendFactor::DstColor: return GL_DST_COLOR;
        case BlendFactor::OneMinusDstColor: return GL_ONE_MINUS_DST_COLOR;
        case BlendFactor::DstAlpha: return GL_DST_ALPHA;
        case BlendFactor::OneMinusDstAlpha: return GL_ONE_MINUS_DST_ALPHA;
    }
    return GL_ONE;
}

GLenum gl_equation(BlendEquation e) {
    switch (e) {
        case BlendEquation::Add: return GL_FUNC_ADD;
        case BlendEquation::Subtract: return GL_FUNC_SUBTRACT;
        case BlendEquation::ReverseSubtract: return GL_FUNC_REVERSE_SUBTRACT;
    }
    return GL_FUNC_ADD;
}

std::string info_log(GLuint object, bool program) {
    GLint len = 0;
    program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &len) : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &len);
    std::string log(len > 0 ? size_t(len) : 0, '\0');
    if (len > 0) {
        program ? glGetProgramInfoLog(object, len, nullptr, log.data())
                : glGetShaderInfoLog(object, len, nullptr, log.data());
        while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    }
    return log;
}

base::Result<GLuint, std::string> compile(GLenum kind, const std::string& text) {
    GLuint s = glCreateShader(kind);
    const char* src = text.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        std::string log = info_log(s, false);
        glDeleteShader(s);
        return base::err(std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") +
                         (log.empty() ? "does not compile" : log));
    }
    return s;
}

void set_filter_params(Filter filter) {
    const GLint f = filter == Filter::Linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
}

}  // namespace

GlGpu::GlGpu(BatchLimits limits) : BatchingGpu(limits) {}

base::Result<std::unique_ptr<GlGpu>, std::string> GlGpu::create(BatchLimits limits) {
    std::unique_ptr<GlGpu> gpu(new GlGpu(limits));
    GLint max = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max);
    gpu->max_texture_size_ = max > 0 ? uint32_t(max) : 0;
    const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    gpu->version_ = v ? v : "";
    gpu->load_timer_calls();
    glGenBuffers(1, &gpu->vbo_);
    glGenBuffers(1, &gpu->ibo_);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);  // "always" and no writes
    glDepthMask(GL_FALSE);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);

    const uint8_t white[4] = {255, 255, 255, 255};
    gpu->next_id_ = 0;
    gpu->create_texture(1, 1, white, Filter::Nearest);  // texture 0
    auto m = gpu->create_material({"default", DEFAULT_VERTEX_SHADER, DEFAULT_FRAGMENT, BlendState{}, {}, {}});
    if (!m.ok()) return base::err("default material: " + m.error());
    // The default took id 1; it is material 0.
    gpu->materials_[0] = std::move(gpu->materials_[*m]);
    gpu->materials_.erase(*m);
    return gpu;
}

GlGpu::~GlGpu() {
    for (auto& [id, b] : statics_) glDeleteBuffers(1, &b.vbo), glDeleteBuffers(1, &b.ibo);
    for (auto& [id, t] : targets_) glDeleteFramebuffers(1, &t.fbo);
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.gl);
    for (auto& [id, m] : materials_) glDeleteProgram(m.program);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
}

TextureId GlGpu::create_texture(uint32_t w, uint32_t h, std::span<const uint8_t> rgba, Filter filter, Wrap wrap) {
    texture_changed();
    Texture t;
    t.size = {w, h};
    glGenTextures(1, &t.gl);
    glBindTexture(GL_TEXTURE_2D, t.gl);
    const bool full = rgba.size() == size_t(w) * h * 4;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(w), GLsizei(h), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 full ? rgba.data() : nullptr);
    set_filter_params(filter);
    // Repeat needs power-of-two sizes in GL ES 2; others stay clamped.
    const bool pot = w && h && !(w & (w - 1)) && !(h & (h - 1));
    const GLint wr = (wrap == Wrap::Repeat && pot) ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wr);
    t.filter = filter == Filter::Linear ? GL_LINEAR : GL_NEAREST;
    t.wrap = wr;
    t.blank = !full || std::all_of(rgba.begin(), rgba.end(), [](uint8_t b) { return b == 0; });
    const TextureId id = next_id_++;
    textures_[id] = t;
    return id;
}

void GlGpu::update_texture(TextureId texture, uint32_t x, uint32_t y, uint32_t w, uint32_t h,
                           std::span<const uint8_t> rgba) {
    texture_changed();
    auto it = textures_.find(texture);
    if (it == textures_.end() || texture == 0) return;
    Texture& t = it->second;
    const Size s = t.size;
    if (x + w > s.w || y + h > s.h || rgba.size() != size_t(w) * h * 4) return;
    // The draws queued before the write read what was there.
    flush();
    const bool whole = x == 0 && y == 0 && w == s.w && h == s.h;
    if (whole && !t.fixed) {
        t.pending.reset();
        if (!t.copy.empty()) t.copy.assign(rgba.begin(), rgba.end());
        t.blank = false;
        if (drawn_now(t)) return renew(t, rgba.data());
    } else if (!t.fixed && (t.blank || !t.copy.empty())) {
        if (t.copy.empty()) t.copy.assign(size_t(s.w) * s.h * 4, 0);
        for (uint32_t row = 0; row < h; ++row)
            std::copy_n(rgba.data() + size_t(row) * w * 4, size_t(w) * 4,
                        t.copy.data() + (size_t(y + row) * s.w + x) * 4);
        const IRect r{int32_t(x), int32_t(y), int32_t(w), int32_t(h)};
        if (!t.pending) {
            t.pending = r;
        } else {
            IRect& p = *t.pending;
            const int32_t x1 = std::max(p.x + p.w, r.x + r.w), y1 = std::max(p.y + p.h, r.y + r.h);
            p.x = std::min(p.x, r.x), p.y = std::min(p.y, r.y);
            p.w = x1 - p.x, p.h = y1 - p.y;
        }
        return;
    }
    glBindTexture(GL_TEXTURE_2D, t.gl);
    glTexSubImage2D(GL_TEXTURE_2D, 0, GLint(x), GLint(y), GLsizei(w), GLsizei(h), GL_RGBA, GL_UNSIGNED_BYTE,
                    rgba.data());
    t.drawn = 0;
}

void GlGpu::upload_pending(Texture& t) {
    if (!t.pending) return;
    const IRect p = *t.pending;
    t.pending.reset();
    if (drawn_now(t)) return renew(t, t.copy.data());
    std::vector<uint8_t> part(size_t(p.w) * p.h * 4);
    for (int32_t row = 0; row < p.h; ++row)
        std::copy_n(t.copy.data() + (size_t(p.y + row) * t.size.w + p.x) * 4, size_t(p.w) * 4,
                    part.data() + size_t(row) * p.w * 4);
    glBindTexture(GL_TEXTURE_2D, t.gl);
    glTexSubImage2D(GL_TEXTURE_2D, 0, p.x, p.y, p.w, p.h, GL_RGBA, GL_UNSIGNED_BYTE, part.data());
}

void GlGpu::renew(Texture& t, const uint8_t* rgba) {
    // The old name lives on in GL until the draws queued on it are done.
    glDeleteTextures(1, &t.gl);
    glGenTextures(1, &t.gl);
    glBindTexture(GL_TEXTURE_2D, t.gl);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(t.size.w), GLsizei(t.size.h), 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, t.filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, t.filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, t.wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, t.wrap);
    t.drawn = 0;
}

void GlGpu::set_filter(TextureId texture, Filter filter) {
    texture_changed();
    auto it = textures_.find(texture);
    if (it == textures_.end() || texture == 0) return;
    flush();
    upload_pending(it->second);
    glBindTexture(GL_TEXTURE_2D, it->second.gl);
    set_filter_params(filter);
    it->second.filter = filter == Filter::Linear ? GL_LINEAR : GL_NEAREST;
}

void GlGpu::make_mipmaps(TextureId texture) {
    texture_changed();
    auto it = textures_.find(texture);
    if (it == textures_.end() || texture == 0) return;
    flush();
    upload_pending(it->second);
    it->second.fixed = true;
    it->second.copy = {};
    glBindTexture(GL_TEXTURE_2D, it->second.gl);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

Size GlGpu::texture_size(TextureId texture) const {
    auto it = textures_.find(texture);
    return it == textures_.end() ? Size{} : it->second.size;
}

void GlGpu::delete_texture(TextureId texture) {
    texture_changed();
    auto it = textures_.find(texture);
    if (it == textures_.end() || texture == 0) return;
    flush();
    glDeleteTextures(1, &it->second.gl);
    textures_.erase(it);
}

RenderTarget GlGpu::create_render_target(uint32_t w, uint32_t h, Filter filter) {
    flush();
    Target t;
    t.size = {w, h};
    t.texture = create_texture(w, h, {}, filter, Wrap::Clamp);
    textures_[t.texture].fixed = true;
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures_[t.texture].gl, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, bound_.fbo);
    const RenderTargetId id = next_id_++;
    targets_[id] = t;
    return {id, t.texture, t.size};
}

void GlGpu::delete_render_target(const RenderTarget& target) {
    texture_changed();
    auto it = targets_.find(target.id);
    if (it == targets_.end()) return;
    flush();
    // Deleting the bound framebuffer binds the screen.
    if (bound_.fbo == it->second.fbo) bound_.fbo = 0;
    glDeleteFramebuffers(1, &it->second.fbo);
    delete_texture(it->second.texture);
    targets_.erase(it);
}

base::Result<MaterialId, std::string> GlGpu::create_material(const MaterialDesc& desc) {
    auto vs = compile(GL_VERTEX_SHADER, desc.vertex);
    if (!vs.ok()) return base::err(vs.error());
    auto fs = compile(GL_FRAGMENT_SHADER, desc.fragment);
    if (!fs.ok()) {
        glDeleteShader(*vs);
        return base::err(fs.error());
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, *vs);
    glAttachShader(p, *fs);
    glBindAttribLocation(p, ATTR_POSITION, "position");
    glBindAttribLocation(p, ATTR_TEXCOORD, "texcoord");
    glBindAttribLocation(p, ATTR_COLOR, "color0");
    glBindAttribLocation(p, ATTR_NORMAL, "normal");
    glLinkProgram(p);
    glDeleteShader(*vs);
    glDeleteShader(*fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        std::string log = info_log(p, true);
        glDeleteProgram(p);
        return base::err("link: " + (log.empty() ? std::string("the program does not link") : log));
    }
    Material m;
    m.program = p;
    m.blend = desc.blend;
    m.model = glGetUniformLocation(p, "Model");
    m.projection = glGetUniformLocation(p, "Projection");
    m.texture = glGetUniformLocation(p, "Texture");
    for (const UniformDecl& u : desc.uniforms)
        m.uniforms[u.name] = {glGetUniformLocation(p, u.name.c_str()), u.type, std::nullopt};
    for (const std::string& s : desc.textures) m.samplers.push_back({s, {glGetUniformLocation(p, s.c_str()), 0}});
    // Sampler units are fixed per program: "Texture" on 0, the others from 1.
    // Setting them per batch would make the driver revalidate every draw.
    glUseProgram(p);
    glUniform1i(m.texture, 0);
    for (size_t i = 0; i < m.samplers.size(); ++i) glUniform1i(m.samplers[i].second.location, GLint(i + 1));
    glUseProgram(bound_.program);
    const MaterialId id = next_id_++;
    materials_[id] = std::move(m);
    return id;
}

void GlGpu::delete_material(MaterialId material) {
    auto it = materials_.find(material);
    if (it == materials_.end() || material == 0) return;
    flush();
    if (state().material == material) set_material(0);
    if (bound_.program == it->second.program) bound_.program = 0;
    glDeleteProgram(it->second.program);
    materials_.erase(it);
}

void GlGpu::set_uniform(MaterialId material, std::string_view name, const UniformValue& value) {
    auto it = materials_.find(material);
    if (it == materials_.end()) return;
    auto u = it->second.uniforms.find(name);
    if (u == it->second.uniforms.end()) return;
    // Batched quads must see the value they were drawn with (held ones keep theirs).
    if (material == state().material) close_batch();
    u->second.value = value;
}

void GlGpu::set_texture(MaterialId material, std::string_view sampler, TextureId texture) {
    auto it = materials_.find(material);
    if (it == materials_.end()) return;
    for (auto& [name, s] : it->second.samplers)
        if (name == sampler) {
            // Held calls do not keep their samplers: they are drawn first.
            if (material == state().material || (holding() && s.texture != texture)) flush();
            if (s.texture != texture) texture_changed();
            s.texture = texture;
        }
}

Size GlGpu::target_size(RenderTargetId target) const {
    if (target == 0) return physical();
    auto it = targets_.find(target);
    return it == targets_.end() ? Size{} : it->second.size;
}

void GlGpu::bind_target(RenderTargetId target) {
    auto it = targets_.find(target);
    const GLuint fbo = it == targets_.end() ? 0 : it->second.fbo;
    const Size s = target_size(it == targets_.end() ? 0 : target);
    // Rebinding even the same framebuffer makes Mesa's rasteriser flush what
    // it has queued; a frame of batches would then pay for many scenes.
    if (bound_.fbo != fbo) glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    if (bound_.fbo != fbo || bound_.viewport != s) glViewport(0, 0, GLsizei(s.w), GLsizei(s.h));
    bound_.fbo = fbo;
    bound_.viewport = s;
}

void GlGpu::apply_scissor(const std::optional<IRect>& scissor, Size target) {
    if (!scissor) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    // GL counts rows from the bottom; the screen's rows are flipped by the
    // camera, a target's are not.
    const IRect r = *scissor;
    const GLint y = state().target == 0 ? GLint(target.h) - r.y - r.h : r.y;
    glScissor(r.x, y, std::max(r.w, 0), std::max(r.h, 0));
}

void GlGpu::clear(Color color) {
    if (target() != 0) texture_changed();
    flush();
    bind_target(state().target);
    apply_scissor(state().scissor, target_size(state().target));
    glClearColor(color.r, color.g, color.b, color.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GlGpu::bind_state(const DrawState& st) {
    auto mit = materials_.find(st.material);
    if (mit == materials_.end()) mit = materials_.find(0);
    const Material& m = mit->second;
    bind_target(st.target);
    apply_scissor(st.scissor, target_size(st.target));

    if (bound_.program != m.program) glUseProgram(m.program);
    bound_.program = m.program;
    glUniformMatrix4fv(m.model, 1, GL_FALSE, st.model.m.data());
    glUniformMatrix4fv(m.projection, 1, GL_FALSE, st.projection.m.data());
    for (const auto& [name, u] : m.uniforms) {
        if (!u.value || u.location < 0) continue;
        const UniformValue& v = *u.value;
        if (auto f = std::get_if<float>(&v)) glUniform1f(u.location, *f);
        else if (auto v2 = std::get_if<Vec2>(&v)) glUniform2f(u.location, v2->x, v2->y);
        else if (auto v3 = std::get_if<Vec3>(&v)) glUniform3f(u.location, v3->x, v3->y, v3->z);
        else if (auto v4 = std::get_if<Vec4>(&v)) glUniform4f(u.location, v4->x, v4->y, v4->z, v4->w);
        else if (auto mm = std::get_if<Mat4>(&v)) glUniformMatrix4fv(u.location, 1, GL_FALSE, mm->m.data());
        else if (auto i = std::get_if<int32_t>(&v)) glUniform1i(u.location, *i);
    }
    const auto read = [&](TextureId id) {
        auto it = textures_.find(id);
        if (it == textures_.end()) return;
        upload_pending(it->second);
        it->second.drawn = frame_counter() + 1;
    };
    for (const auto& [name, s] : m.samplers) read(s.texture);
    read(st.texture);
    auto tex = [&](TextureId id) {
        auto it = textures_.find(id);
        return it == textures_.end() ? textures_[0].gl : it->second.gl;
    };
    GLint unit = 1;
    for (const auto& [name, s] : m.samplers) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, tex(s.texture));
        ++unit;
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex(st.texture));

    if (!bound_.blend_known || bound_.blend != m.blend) {
        if (m.blend) {
            glEnable(GL_BLEND);
            const BlendFunc& c = m.blend->color;
            const BlendFunc& a = m.blend->alpha ? *m.blend->alpha : c;
            glBlendEquationSeparate(gl_equation(c.equation), gl_equation(a.equation));
            glBlendFuncSeparate(gl_factor(c.src), gl_factor(c.dst), gl_factor(a.src), gl_factor(a.dst));
        } else {
            glDisable(GL_BLEND);
        }
        bound_.blend = m.blend;
        bound_.blend_known = true;
    }
}

namespace {

// The vertex layout of the bound array buffer.
void vertex_layout() {
    const auto stride = GLsizei(sizeof(Vertex));
    glEnableVertexAttribArray(ATTR_POSITION);
    glVertexAttribPointer(ATTR_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(ATTR_TEXCOORD);
    glVertexAttribPointer(ATTR_TEXCOORD, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, texcoord)));
    glEnableVertexAttribArray(ATTR_COLOR);
    glVertexAttribPointer(ATTR_COLOR, 4, GL_UNSIGNED_BYTE, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(ATTR_NORMAL);
    glVertexAttribPointer(ATTR_NORMAL, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, normal)));
}

}  // namespace

void GlGpu::submit(const DrawState& st, std::span<const Vertex> vertices, std::span<const uint16_t> indices) {
    bind_state(st);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size_bytes()), vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size_bytes()), indices.data(), GL_STREAM_DRAW);
    vertex_layout();
    glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_SHORT, nullptr);
}

StaticId GlGpu::make_static(std::span<const Vertex> vertices, std::span<const uint16_t> indices) {
    StaticBuffers b;
    glGenBuffers(1, &b.vbo);
    glGenBuffers(1, &b.ibo);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size_bytes()), vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size_bytes()), indices.data(), GL_STATIC_DRAW);
    const StaticId id = next_id_++;
    statics_[id] = b;
    return id;
}

void GlGpu::submit_static(const DrawState& st, StaticId geometry, uint32_t first, uint32_t count) {
    auto it = statics_.find(geometry);
    if (it == statics_.end()) return;
    bind_state(st);
    glBindBuffer(GL_ARRAY_BUFFER, it->second.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, it->second.ibo);
    vertex_layout();
    glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(uintptr_t(first) * sizeof(uint16_t)));
}

std::vector<std::pair<std::string, UniformValue>> GlGpu::uniforms_of(MaterialId material) const {
    std::vector<std::pair<std::string, UniformValue>> out;
    auto it = materials_.find(material);
    if (it == materials_.end()) return out;
    for (const auto& [name, u] : it->second.uniforms)
        if (u.value) out.emplace_back(name, *u.value);
    return out;
}

void GlGpu::free_static(StaticId geometry) {
    auto it = statics_.find(geometry);
    if (it == statics_.end()) return;
    glDeleteBuffers(1, &it->second.vbo);
    glDeleteBuffers(1, &it->second.ibo);
    statics_.erase(it);
}

Image GlGpu::read_bound(Size s, bool flip) {
    Image img{s.w, s.h, std::vector<uint8_t>(size_t(s.w) * s.h * 4)};
    if (img.rgba.empty()) return img;
    glReadPixels(0, 0, GLsizei(s.w), GLsizei(s.h), GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    if (flip) {
        const size_t row = size_t(s.w) * 4;
        std::vector<uint8_t> tmp(row);
        for (uint32_t y = 0; y < s.h / 2; ++y) {
            uint8_t* a = img.rgba.data() + y * row;
            uint8_t* b = img.rgba.data() + (s.h - 1 - y) * row;
            std::memcpy(tmp.data(), a, row);
            std::memcpy(a, b, row);
            std::memcpy(b, tmp.data(), row);
        }
    }
    return img;
}

Image GlGpu::read_screen() {
    flush();
    bind_target(0);
    return read_bound(physical(), true);
}

void GlGpu::copy_to_texture(RenderTargetId source, TextureId texture) {
    texture_changed();
    flush();
    auto t = textures_.find(texture);
    if (t == textures_.end() || texture == 0) return;
    const RenderTargetId from = targets_.count(source) ? source : 0;
    bind_target(from);
    upload_pending(t->second);
    t->second.copy = {};
    t->second.blank = false;
    t->second.drawn = 0;
    const Size src = target_size(from), dst = t->second.size;
    const uint32_t w = std::min(src.w, dst.w), h = std::min(src.h, dst.h);
    glBindTexture(GL_TEXTURE_2D, t->second.gl);
    if (from != 0) {
        // A target already holds its rows top-down.
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, GLsizei(w), GLsizei(h));
        return;
    }
    // The window's rows count from the bottom: read at once and turned here
    // (a copy a row costs a software renderer a wait each).
    std::vector<uint8_t> rows(size_t(w) * h * 4), turned(rows.size());
    if (rows.empty()) return;
    glReadPixels(0, GLint(src.h - h), GLsizei(w), GLsizei(h), GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    const size_t row = size_t(w) * 4;
    for (uint32_t y = 0; y < h; ++y)
        std::memcpy(turned.data() + size_t(y) * row, rows.data() + size_t(h - 1 - y) * row, row);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(w), GLsizei(h), GL_RGBA, GL_UNSIGNED_BYTE, turned.data());
}

uint32_t GlGpu::take_error() { return uint32_t(glGetError()); }

void GlGpu::finish() {
    flush();
    glFinish();
}

void GlGpu::load_timer_calls() {
    if (!SDL_GL_ExtensionSupported("GL_EXT_disjoint_timer_query")) return;
    TimerCalls t;
    t.gen = reinterpret_cast<decltype(t.gen)>(SDL_GL_GetProcAddress("glGenQueriesEXT"));
    t.begin = reinterpret_cast<decltype(t.begin)>(SDL_GL_GetProcAddress("glBeginQueryEXT"));
    t.end = reinterpret_cast<decltype(t.end)>(SDL_GL_GetProcAddress("glEndQueryEXT"));
    t.get_u32 = reinterpret_cast<decltype(t.get_u32)>(SDL_GL_GetProcAddress("glGetQueryObjectuivEXT"));
    t.get_u64 = reinterpret_cast<decltype(t.get_u64)>(SDL_GL_GetProcAddress("glGetQueryObjectui64vEXT"));
    if (t.gen && t.begin && t.end && t.get_u32 && t.get_u64) timers_ = t;
}

uint32_t GlGpu::create_time_query() {
    if (!timers_.gen) return 0;
    uint32_t name = 0;
    timers_.gen(1, &name);
    return name;
}

void GlGpu::begin_time_query(uint32_t name) {
    if (timers_.begin && name) timers_.begin(GL_TIME_ELAPSED_EXT, name);
}

void GlGpu::end_time_query() {
    if (timers_.end) timers_.end(GL_TIME_ELAPSED_EXT);
}

bool GlGpu::time_query_ready(uint32_t name) {
    if (!timers_.get_u32 || !name) return false;
    uint32_t ready = 0;
    timers_.get_u32(name, GL_QUERY_RESULT_AVAILABLE_EXT, &ready);
    return ready != 0;
}

uint64_t GlGpu::time_query_ns(uint32_t name) {
    if (!timers_.get_u64 || !name) return 0;
    uint64_t ns = 0;
    timers_.get_u64(name, GL_QUERY_RESULT_EXT, &ns);
    return ns;
}

Image GlGpu::read_target(const RenderTarget& target) {
    flush();
    auto it = targets_.find(target.id);
    if (it == targets_.end()) return {};
    bind_target(target.id);
    return read_bound(it->second.size, false);
}

}  // namespace ui::shell
