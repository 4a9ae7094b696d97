// A frame's draw calls as bare GL: the batches the shell saved, each drawn
// once through the shell to learn the GL state it binds (framebuffer,
// viewport, scissor, program, uniforms, textures, blending), then kept as a
// list of GL calls over one vertex and one index buffer made beforehand.
// Drawing the list costs the driver what those primitives cost and nothing
// of ours: it is the floor of any path that draws the same primitives.
//
// Only what changes from the call before is set again (uniforms per
// program, textures per unit), as the leanest GL ES 2 client would. The
// extra samplers of a material are taken as they stand when the list is
// made; clears and static geometry are not batches and are not in it.
//
//   gpu.mark_batches();  ... the frame's drawing ...
//   GlReplay r = GlReplay::capture(gpu, gpu.save_batches());
//   r.draw();  // the same GL work, bare
#pragma once

#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/pass_census.hpp"
#include "ui/shell/gpu.hpp"

namespace morvek_bench {

// The GL state the shell keeps a copy of, to put back after bare drawing.
struct GlSaved {
    GLint fbo = 0, program = 0, viewport[4]{}, box[4]{}, func[4]{}, eq[2]{};
    GLboolean blend = 0, scissor = 0;
};
inline GlSaved gl_save() {
    GlSaved s;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &s.fbo);
    glGetIntegerv(GL_CURRENT_PROGRAM, &s.program);
    glGetIntegerv(GL_VIEWPORT, s.viewport);
    glGetIntegerv(GL_SCISSOR_BOX, s.box);
    glGetIntegerv(GL_BLEND_SRC_RGB, &s.func[0]);
    glGetIntegerv(GL_BLEND_DST_RGB, &s.func[1]);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &s.func[2]);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &s.func[3]);
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &s.eq[0]);
    glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &s.eq[1]);
    s.blend = glIsEnabled(GL_BLEND);
    s.scissor = glIsEnabled(GL_SCISSOR_TEST);
    return s;
}
inline void gl_restore(const GlSaved& s) {
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(s.fbo));
    glUseProgram(GLuint(s.program));
    glViewport(s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
    glScissor(s.box[0], s.box[1], s.box[2], s.box[3]);
    s.scissor ? glEnable(GL_SCISSOR_TEST) : glDisable(GL_SCISSOR_TEST);
    glBlendFuncSeparate(GLenum(s.func[0]), GLenum(s.func[1]), GLenum(s.func[2]), GLenum(s.func[3]));
    glBlendEquationSeparate(GLenum(s.eq[0]), GLenum(s.eq[1]));
    s.blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    // The shell enables all four attributes at every draw.
    for (GLuint a = 0; a < 4; ++a) glEnableVertexAttribArray(a);
    glActiveTexture(GL_TEXTURE0);
}

// A linked program, or 0 with the log on stderr.
inline GLuint gl_program(const char* vertex, const char* fragment) {
    const auto stage = [](GLenum kind, const char* src) {
        const GLuint sh = glCreateShader(kind);
        glShaderSource(sh, 1, &src, nullptr);
        glCompileShader(sh);
        GLint ok = 0;
        glGetShaderiv(sh, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[1024];
            glGetShaderInfoLog(sh, sizeof log, nullptr, log);
            std::fprintf(stderr, "shader: %s\n", log);
        }
        return sh;
    };
    const GLuint p = glCreateProgram();
    const GLuint v = stage(GL_VERTEX_SHADER, vertex), f = stage(GL_FRAGMENT_SHADER, fragment);
    glAttachShader(p, v);
    glAttachShader(p, f);
    // The shell's attribute numbers.
    glBindAttribLocation(p, 0, "position");
    glBindAttribLocation(p, 1, "texcoord");
    glBindAttribLocation(p, 2, "color0");
    glBindAttribLocation(p, 3, "normal");
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// One quad over the whole screen (or a scissored part of it) drawn by a
// fragment stage of our choosing, in bare GL: `uv` runs from 0 to 1 over the
// screen with 0 at the bottom, `gl_FragCoord` is the pixel. For floors of
// full-screen passes.
class ScreenQuad {
public:
    // Textures by sampler name; `blend` false draws without blending,
    // `multiply` blends as source x destination.
    struct Texture {
        std::string sampler;
        GLuint gl = 0;
    };
    ScreenQuad(const std::string& fragment, std::vector<Texture> textures, bool blend, bool multiply = false)
        : textures_(std::move(textures)), blend_(blend), multiply_(multiply) {
        const char* vs =
            "#version 100\nattribute vec2 position; varying highp vec2 uv;"
            "void main() { uv = position * 0.5 + 0.5; gl_Position = vec4(position, 0.0, 1.0); }";
        program_ = gl_program(vs, fragment.c_str());
        const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        glGenBuffers(1, &vbo_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
        glUseProgram(program_);
        for (size_t i = 0; i < textures_.size(); ++i)
            glUniform1i(glGetUniformLocation(program_, textures_[i].sampler.c_str()), GLint(i));
        glUseProgram(0);
    }
    ScreenQuad(const ScreenQuad&) = delete;
    ScreenQuad& operator=(const ScreenQuad&) = delete;
    ~ScreenQuad() {
        glDeleteProgram(program_);
        glDeleteBuffers(1, &vbo_);
    }
    bool ok() const { return program_ != 0; }
    GLuint program() const { return program_; }
    void uniform(const char* name, float a, float b = 0, float c = 0, float d = 0, int n = 1) const {
        glUseProgram(program_);
        const GLint at = glGetUniformLocation(program_, name);
        if (n == 1) glUniform1f(at, a);
        if (n == 2) glUniform2f(at, a, b);
        if (n == 3) glUniform3f(at, a, b, c);
        if (n == 4) glUniform4f(at, a, b, c, d);
    }
    // Draws over the screen of `w` x `h` pixels.
    void draw(int w, int h) const {
        const GlSaved was = gl_save();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, w, h);
        glDisable(GL_SCISSOR_TEST);
        glUseProgram(program_);
        for (size_t i = 0; i < textures_.size(); ++i) {
            glActiveTexture(GLenum(GL_TEXTURE0 + i));
            glBindTexture(GL_TEXTURE_2D, textures_[i].gl);
        }
        if (!blend_) glDisable(GL_BLEND);
        else {
            glEnable(GL_BLEND);
            if (multiply_) glBlendFunc(GL_DST_COLOR, GL_ZERO);
            else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glBlendEquation(GL_FUNC_ADD);
        }
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        for (GLuint a = 1; a < 4; ++a) glDisableVertexAttribArray(a);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        gl_restore(was);
    }

private:
    std::vector<Texture> textures_;
    bool blend_, multiply_;
    GLuint program_ = 0, vbo_ = 0;
};


// The leanest way to cover the screen with a picture in GL ES 2: a
// screen-sized texture read once a pixel, unfiltered, without blending.
// Any frame that shows a picture over the whole screen pays at least this.
class LeanestPicture {
public:
    LeanestPicture(int w, int h) : w_(w), h_(h) {
        std::vector<uint8_t> picture(size_t(w) * size_t(h) * 4, 128);
        glGenTextures(1, &tex_);
        glBindTexture(GL_TEXTURE_2D, tex_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, picture.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        quad_ = std::make_unique<ScreenQuad>(
            "#version 100\nvarying highp vec2 uv; uniform sampler2D Texture;"
            "void main() { gl_FragColor = texture2D(Texture, uv); }",
            std::vector<ScreenQuad::Texture>{{"Texture", tex_}}, false);
        // The driver builds the program's code on its first draw.
        draw();
        glFinish();
    }
    LeanestPicture(const LeanestPicture&) = delete;
    LeanestPicture& operator=(const LeanestPicture&) = delete;
    ~LeanestPicture() {
        quad_.reset();
        glDeleteTextures(1, &tex_);
    }
    void draw() const { quad_->draw(w_, h_); }

private:
    int w_, h_;
    GLuint tex_ = 0;
    std::unique_ptr<ScreenQuad> quad_;
};

// Clears the screen in bare GL, as a frame starts (the shell's state is put
// back).
inline void gl_clear_screen(ui::shell::Color c = {0, 0, 0, 1}) {
    const GlSaved was = gl_save();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT);
    gl_restore(was);
}

// Pixels of the screen (bottom row first).
inline std::vector<uint8_t> gl_read_screen(ui::shell::Size px) {
    std::vector<uint8_t> out(size_t(px.w) * px.h * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadPixels(0, 0, GLsizei(px.w), GLsizei(px.h), GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
}

// Pixels that differ between two reads.
inline size_t differing_pixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t n = 0;
    for (size_t k = 0; k + 3 < a.size() && k + 3 < b.size(); k += 4) n += std::memcmp(&a[k], &b[k], 4) != 0;
    return n;
}

class GlReplay {
public:
    struct Uniform {
        std::string name;
        GLint location = -1;
        GLenum type = 0;
        float f[16]{};
        GLint i = 0;
        bool operator==(const Uniform& o) const {
            return location == o.location && type == o.type && std::memcmp(f, o.f, sizeof f) == 0 && i == o.i;
        }
    };
    struct Call {
        // Framebuffer, viewport, scissor, program and blending.
        GlSaved gl;
        std::vector<Uniform> uniforms;
        // Texture of each sampler's unit, and each sampler's name and unit.
        std::vector<std::pair<GLint, GLint>> textures;
        std::vector<std::pair<std::string, GLint>> samplers;
        std::vector<GLuint> attributes;
        size_t first_vertex = 0, vertex_count = 0, first_index = 0, index_count = 0;
    };

    GlReplay() = default;
    GlReplay(const GlReplay&) = delete;
    GlReplay& operator=(const GlReplay&) = delete;
    GlReplay(GlReplay&& o) noexcept { *this = std::move(o); }
    GlReplay& operator=(GlReplay&& o) noexcept {
        std::swap(calls_, o.calls_), std::swap(vertices_, o.vertices_), std::swap(indices_, o.indices_);
        std::swap(vbo_, o.vbo_), std::swap(ibo_, o.ibo_), std::swap(stream_vbo_, o.stream_vbo_),
            std::swap(stream_ibo_, o.stream_ibo_);
        return *this;
    }
    ~GlReplay() {
        const GLuint b[4] = {vbo_, ibo_, stream_vbo_, stream_ibo_};
        if (vbo_) glDeleteBuffers(4, b);
    }

    // Draws each batch once through the gpu (the shell binds its state) and
    // notes the GL state it left.
    static GlReplay capture(ui::shell::Gpu& gpu, const ui::shell::SavedBatches& batches) {
        GlReplay r;
        for (const ui::shell::SavedBatch& b : batches) {
            if (b.vertices.empty() || b.indices.empty()) continue;
            gpu.replay_batches({b});
            Call c;
            c.gl = gl_save();
            const auto p = GLuint(c.gl.program);
            GLint n = 0;
            glGetProgramiv(p, GL_ACTIVE_UNIFORMS, &n);
            for (GLint k = 0; k < n; ++k) {
                char name[128];
                GLint size = 0;
                GLenum type = 0;
                glGetActiveUniform(p, GLuint(k), sizeof name, nullptr, &size, &type, name);
                Uniform u;
                u.name = name;
                u.location = glGetUniformLocation(p, name);
                u.type = type;
                if (u.location < 0) continue;
                if (type == GL_SAMPLER_2D) {
                    glGetUniformiv(p, u.location, &u.i);
                    GLint tex = 0;
                    glActiveTexture(GLenum(GL_TEXTURE0 + u.i));
                    glGetIntegerv(GL_TEXTURE_BINDING_2D, &tex);
                    c.textures.push_back({u.i, tex});
                    c.samplers.push_back({name, u.i});
                    continue;  // a program's sampler units never change
                }
                if (type == GL_INT || type == GL_BOOL) glGetUniformiv(p, u.location, &u.i);
                else glGetUniformfv(p, u.location, u.f);
                c.uniforms.push_back(u);
            }
            glActiveTexture(GL_TEXTURE0);
            c.attributes = attributes_of(p);
            c.first_vertex = r.vertices_.size(), c.vertex_count = b.vertices.size();
            c.first_index = r.indices_.size(), c.index_count = b.indices.size();
            r.vertices_.insert(r.vertices_.end(), b.vertices.begin(), b.vertices.end());
            r.indices_.insert(r.indices_.end(), b.indices.begin(), b.indices.end());
            r.calls_.push_back(std::move(c));
        }
        gpu.flush();
        glGenBuffers(1, &r.vbo_);
        glGenBuffers(1, &r.ibo_);
        glGenBuffers(1, &r.stream_vbo_);
        glGenBuffers(1, &r.stream_ibo_);
        glBindBuffer(GL_ARRAY_BUFFER, r.vbo_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(r.vertices_.size() * sizeof(ui::shell::Vertex)), r.vertices_.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r.ibo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(r.indices_.size() * 2), r.indices_.data(), GL_STATIC_DRAW);
        // The driver builds its code for a new vertex layout on the first
        // draw: not in anyone's timing.
        (void)r.draw();
        glFinish();
        return r;
    }

    // Every call drawn by another program from here on: its uniforms and
    // samplers found by name (those it lacks are dropped), its samplers on
    // the units the first program had, so the same textures are read.
    void use_program(GLuint program) {
        for (Call& c : calls_) {
            c.gl.program = GLint(program);
            std::vector<Uniform> kept;
            for (Uniform u : c.uniforms) {
                u.location = glGetUniformLocation(program, u.name.c_str());
                if (u.location >= 0) kept.push_back(u);
            }
            c.uniforms = kept;
            glUseProgram(program);
            for (const auto& [name, unit] : c.samplers) glUniform1i(glGetUniformLocation(program, name.c_str()), unit);
            c.attributes = attributes_of(program);
        }
        // The driver builds the program's code on its first draw.
        (void)draw();
        glFinish();
    }

    size_t calls() const { return calls_.size(); }
    size_t vertices() const { return vertices_.size(); }
    size_t indices() const { return indices_.size(); }

    // Draws calls [first, first + count) with bare GL and returns the seconds
    // the GL calls took on this thread (the driver's vertex and binning work;
    // the rasteriser threads finish later). With `upload` each call's
    // vertices and indices are handed over anew, as a stream, in place of
    // the buffers made beforehand. The GL state the shell believes bound is
    // put back afterwards, outside the seconds.
    double draw(bool upload = false, size_t first = 0, size_t count = size_t(-1)) const {
        const GlSaved was = gl_save();
        const auto start = std::chrono::steady_clock::now();
        const Call* last = nullptr;
        std::map<GLint, std::vector<Uniform>> set;  // per program, as last set
        std::map<GLint, GLint> bound;               // texture per unit
        bool attrib_on[8]{};
        if (!upload) glBindBuffer(GL_ARRAY_BUFFER, vbo_), glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        const size_t end = count == size_t(-1) ? calls_.size() : std::min(calls_.size(), first + count);
        for (size_t k = first; k < end; ++k) {
            const Call& c = calls_[k];
            const GlSaved& g = c.gl;
            const GlSaved* was_gl = last ? &last->gl : nullptr;
            if (!was_gl || was_gl->fbo != g.fbo) glBindFramebuffer(GL_FRAMEBUFFER, GLuint(g.fbo));
            if (!was_gl || std::memcmp(was_gl->viewport, g.viewport, sizeof g.viewport) != 0)
                glViewport(g.viewport[0], g.viewport[1], g.viewport[2], g.viewport[3]);
            if (!was_gl || was_gl->scissor != g.scissor)
                g.scissor ? glEnable(GL_SCISSOR_TEST) : glDisable(GL_SCISSOR_TEST);
            if (g.scissor && (!was_gl || std::memcmp(was_gl->box, g.box, sizeof g.box) != 0))
                glScissor(g.box[0], g.box[1], g.box[2], g.box[3]);
            if (!was_gl || was_gl->program != g.program) glUseProgram(GLuint(g.program));
            std::vector<Uniform>& now = set[g.program];
            for (const Uniform& u : c.uniforms) {
                bool same = false;
                for (const Uniform& v : now)
                    if (v.location == u.location) same = v == u;
                if (same) continue;
                apply(u);
                bool found = false;
                for (Uniform& v : now)
                    if (v.location == u.location) v = u, found = true;
                if (!found) now.push_back(u);
            }
            for (const auto& [unit, tex] : c.textures) {
                auto it = bound.find(unit);
                if (it != bound.end() && it->second == tex) continue;
                glActiveTexture(GLenum(GL_TEXTURE0 + unit));
                glBindTexture(GL_TEXTURE_2D, GLuint(tex));
                bound[unit] = tex;
            }
            if (!was_gl || was_gl->blend != g.blend) g.blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
            if (g.blend && (!was_gl || std::memcmp(was_gl->func, g.func, sizeof g.func) != 0 ||
                            std::memcmp(was_gl->eq, g.eq, sizeof g.eq) != 0)) {
                glBlendFuncSeparate(GLenum(g.func[0]), GLenum(g.func[1]), GLenum(g.func[2]), GLenum(g.func[3]));
                glBlendEquationSeparate(GLenum(g.eq[0]), GLenum(g.eq[1]));
            }
            size_t vbase = c.first_vertex * sizeof(ui::shell::Vertex), ibase = c.first_index * 2;
            if (upload) {
                glBindBuffer(GL_ARRAY_BUFFER, stream_vbo_);
                glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(c.vertex_count * sizeof(ui::shell::Vertex)),
                             vertices_.data() + c.first_vertex, GL_STREAM_DRAW);
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, stream_ibo_);
                glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(c.index_count * 2), indices_.data() + c.first_index,
                             GL_STREAM_DRAW);
                vbase = ibase = 0;
            }
            bool want[8]{};
            for (GLuint a : c.attributes)
                if (a < 8) want[a] = true;
            for (GLuint a = 0; a < 8; ++a)
                if (want[a] != attrib_on[a]) {
                    want[a] ? glEnableVertexAttribArray(a) : glDisableVertexAttribArray(a);
                    attrib_on[a] = want[a];
                }
            for (GLuint a : c.attributes) pointer(a, vbase);
            glDrawElements(GL_TRIANGLES, GLsizei(c.index_count), GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>(ibase));
            last = &c;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        gl_restore(was);
        return seconds;
    }

    // Each call drawn alone and waited for, `runs` times: the median
    // milliseconds of each (a wait's own cost included).
    std::vector<double> call_ms(int runs = 15) const {
        std::vector<double> out;
        for (size_t k = 0; k < calls_.size(); ++k) {
            std::vector<double> t;
            for (int r = 0; r < runs; ++r) {
                glFinish();
                const auto start = std::chrono::steady_clock::now();
                draw(false, k, 1);
                glFinish();
                t.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            }
            std::nth_element(t.begin(), t.begin() + ptrdiff_t(t.size() / 2), t.end());
            out.push_back(t[t.size() / 2]);
        }
        return out;
    }
    const Call& call(size_t k) const { return calls_[k]; }

private:
    static std::vector<GLuint> attributes_of(GLuint p) {
        std::vector<GLuint> out;
        GLint attributes = 0;
        glGetProgramiv(p, GL_ACTIVE_ATTRIBUTES, &attributes);
        for (GLint k = 0; k < attributes; ++k) {
            char name[64];
            GLint size = 0;
            GLenum type = 0;
            glGetActiveAttrib(p, GLuint(k), sizeof name, nullptr, &size, &type, name);
            const GLint at = glGetAttribLocation(p, name);
            if (at >= 0) out.push_back(GLuint(at));
        }
        return out;
    }
    static void apply(const Uniform& u) {
        switch (u.type) {
            case GL_FLOAT: glUniform1fv(u.location, 1, u.f); break;
            case GL_FLOAT_VEC2: glUniform2fv(u.location, 1, u.f); break;
            case GL_FLOAT_VEC3: glUniform3fv(u.location, 1, u.f); break;
            case GL_FLOAT_VEC4: glUniform4fv(u.location, 1, u.f); break;
            case GL_FLOAT_MAT2: glUniformMatrix2fv(u.location, 1, GL_FALSE, u.f); break;
            case GL_FLOAT_MAT3: glUniformMatrix3fv(u.location, 1, GL_FALSE, u.f); break;
            case GL_FLOAT_MAT4: glUniformMatrix4fv(u.location, 1, GL_FALSE, u.f); break;
            case GL_INT:
            case GL_BOOL: glUniform1i(u.location, u.i); break;
            default: break;
        }
    }
    // The shell's vertex layout: attribute 0 position, 1 texcoord, 2 colour,
    // 3 normal.
    static void pointer(GLuint a, size_t base) {
        using V = ui::shell::Vertex;
        const auto stride = GLsizei(sizeof(V));
        const auto at = [&](size_t off) { return reinterpret_cast<const void*>(base + off); };
        if (a == 0) glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(V, position)));
        if (a == 1) glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(V, texcoord)));
        if (a == 2) glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_FALSE, stride, at(offsetof(V, color)));
        if (a == 3) glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(V, normal)));
    }

    std::vector<Call> calls_;
    std::vector<ui::shell::Vertex> vertices_;
    std::vector<uint16_t> indices_;
    GLuint vbo_ = 0, ibo_ = 0, stream_vbo_ = 0, stream_ibo_ = 0;
};

}  // namespace morvek_bench

namespace morvek_bench {

// Where a replayed frame's time goes: one line a call that takes at least
// `least` ms alone, with its share of its target and its program.
inline void print_call_costs(const char* name, const GlReplay& r, const ui::shell::SavedBatches& batches,
                             ui::shell::Size screen, double least = 0.2) {
    const std::vector<double> ms = r.call_ms();
    double total = 0;
    for (double m : ms) total += m;
    std::fprintf(stderr, "%s: %zu calls, %.2f ms drawn one by one\n", name, ms.size(), total);
    size_t k = 0;
    for (const ui::shell::SavedBatch& b : batches) {
        if (b.vertices.empty() || b.indices.empty()) continue;
        if (ms[k] >= least) {
            const Census c = census({b}, screen);
            std::fprintf(stderr,
                         "  call %zu: %.2f ms, %.2f of target %u, material %u (%s), texture %u, colour %u,%u,%u,%u, "
                         "blend %s, %zu vertices\n",
                         k, ms[k], c.targets(), b.state.target, b.state.material,
                         c.passes.empty() ? "" : c.passes[0].uniforms.substr(0, 40).c_str(), b.state.texture,
                         b.vertices[0].color[0], b.vertices[0].color[1], b.vertices[0].color[2], b.vertices[0].color[3],
                         r.call(k).gl.blend ? "on" : "off", b.vertices.size());
        }
        ++k;
    }
}

}  // namespace morvek_bench
