#include "ui/kit/draw/sharp/sprites.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/frame_probe/frame_probe.hpp"
#include "ui/kit/draw/sharp/materials.hpp"
#include "ui/kit/draw/sharp/retain.hpp"
#include "ui/shell/shell.hpp"
#include "ui/kit/base/sprite_alpha/sprite_alpha.hpp"
#include "ui/kit/draw/sprite_fog/sprite_fog.hpp"
#include "ui/kit/draw/textures/textures.hpp"

namespace ui::sharp {

namespace {

// Scratch meshes of draw_mesh_sharp: their capacity is kept.
constinit local::Local<Mesh> BLEND_SCRATCH{[] { return Mesh(); }};
constinit local::Local<Mesh> SCRATCH{[] { return Mesh(); }};

void batch_break() { frame_probe::batch_break(); }

// The drawing state's slots live as long as the thread: the hot paths look
// their addresses up once.
struct Slots {
    std::optional<shell::MaterialId>& base = BASE.slot();
    std::vector<std::optional<shell::MaterialId>>& blend = BLEND.slot();
    bool& plain = PLAIN.slot();
    std::optional<shell::Vec2>& last = LAST.slot();
};
Slots& slots() {
    static thread_local Slots s;
    return s;
}

// Inside a session: TexSize on the base material only when it changes.
void base_tex_size(shell::Gpu& gpu, shell::Vec2 size) {
    Slots& st = slots();
    auto& last = st.last;
    if (last && *last == size) return;
    batch_break();
    gpu.set_uniform(*st.base, "TexSize", size);
    last = size;
}

void bind_fog(shell::Gpu& gpu, shell::MaterialId material) {
    gpu.set_texture(material, "FogVis", sprite_fog::texture(gpu));
}

shell::Vec4 normal_of(shell::Vec2 scale) {
    static thread_local const shell::Vec2* const cell = &FOG_CELL.slot();
    const shell::Vec2 fog = *cell;
    return {scale.x, scale.y, fog.x, fog.y};
}

// The quad of a draw: the source (flips as a mirrored source) and the place.
shell::Quad quad_of(shell::TextureId texture, float x, float y, shell::Color color, const DrawParams& p,
                    shell::Vec2 tex) {
    shell::Rect src = p.source.value_or(shell::Rect{0, 0, tex.x, tex.y});
    const shell::Vec2 dest = p.dest_size.value_or(shell::Vec2{std::fabs(src.w), std::fabs(src.h)});
    // A mirrored quad reads its source from the far edge.
    if (p.flip_x) src = {src.x + src.w, src.y, -src.w, src.h};
    if (p.flip_y) src = {src.x, src.y + src.h, src.w, -src.h};
    return {{x, y, dest.x, dest.y}, src, texture, color};
}

// Draws one sprite quad with its normal: unturned quads go to the shell's
// quad batcher as they are, turned ones as a mesh through piece.
void emit(shell::Gpu& gpu, const shell::Quad& quad, const DrawParams& p, shell::Vec2 tex, shell::Vec2 scale) {
    static thread_local const bool* const capturing = &CAPTURING.slot();
    if (p.rotation == 0 && !*capturing && !retain::active()) {
        gpu.draw_quad_with_normal(quad, normal_of(scale));
        return;
    }
    Mesh& mesh = SPRITE_MESH.slot();
    mesh.clear();
    mesh.texture = quad.texture;
    append_sprite_quad(mesh, tex, quad.color, p, quad.rect.x, quad.rect.y, scale.x, scale.y);
    piece(gpu, mesh);
}

void draw_one(shell::Gpu& gpu, shell::TextureId texture, float x, float y, shell::Color color, const DrawParams& p) {
    const shell::Vec2 tex = textures::texels(gpu, texture);
    const shell::Quad quad = quad_of(texture, x, y, color, p, tex);
    const shell::Vec2 scale = quad_scale(p, tex);
    Slots& st = slots();
    if (!st.blend.empty()) {
        const auto& entry = st.blend.back();
        if (!entry) {
            count_draw(texture, 4);
            gpu.draw_quad(quad);
            return;
        }
        batch_break();
        gpu.set_uniform(*entry, "TexSize", tex);
        gpu.set_uniform(*entry, "Scale", scale);
        count_draw(texture, 4);
        emit(gpu, quad, p, tex, scale);
        return;
    }
    // Counted once the state is set: a break it makes comes before the draw.
    if (st.base) {
        base_tex_size(gpu, tex);
        session_material(gpu);
        count_draw(texture, 4);
        emit(gpu, quad, p, tex, scale);
        return;
    }
    const auto m = sprite_material(gpu);
    if (!m) {
        count_draw(texture, 4);
        gpu.draw_quad(quad);
        return;
    }
    batch_break();
    gpu.set_uniform(*m, "TexSize", tex);
    bind_fog(gpu, *m);
    gpu.set_material(*m);
    count_draw(texture, 4);
    emit(gpu, quad, p, tex, scale);
    gpu.set_material(0);
}

DrawParams params_of(const Sprite& s) {
    DrawParams p;
    p.dest_size = shell::Vec2{s.dest.w, s.dest.h};
    if (s.source.w != 0 && s.source.h != 0) p.source = s.source;
    return p;
}

// A run's quads, each with its scale, under whatever material is bound.
void run_quads(shell::Gpu& gpu, shell::TextureId texture, std::span<const Sprite> sprites, shell::Vec2 tex) {
    if (CAPTURING.slot() || retain::active()) {
        piece(gpu, sprite_run(texture, sprites, tex.x, tex.y));
        return;
    }
    for (const Sprite& s : sprites) {
        const DrawParams p = params_of(s);
        gpu.draw_quad_with_normal(quad_of(texture, s.dest.x, s.dest.y, s.color, p, tex), normal_of(quad_scale(p, tex)));
    }
}

}  // namespace

shell::Gpu* gpu() {
    shell::Shell* s = shell::active();
    return s ? &s->gpu() : nullptr;
}

uint64_t gpu_instance() {
    const shell::Gpu* g = gpu();
    return g ? g->instance() : 0;
}

void push_blend(std::optional<shell::MaterialId> material) { BLEND.slot().push_back(material); }

void pop_blend() {
    auto& stack = BLEND.slot();
    if (!stack.empty()) stack.pop_back();
}

void count_draw_on(std::optional<shell::TextureId> texture, uint32_t count) {
    frame_probe::draw(texture ? sprite_alpha::key_of(*texture) : 0, count);
}

void count_quads_on(std::optional<shell::TextureId> texture, uint64_t quads) {
    frame_probe::quads(texture ? sprite_alpha::key_of(*texture) : 0, quads);
}

shell::Vec2 quad_scale(const DrawParams& p, shell::Vec2 tex) {
    const float sw = p.source ? std::fabs(p.source->w) : tex.x, sh = p.source ? std::fabs(p.source->h) : tex.y;
    const float dw = p.dest_size ? std::fabs(p.dest_size->x) : sw, dh = p.dest_size ? std::fabs(p.dest_size->y) : sh;
    // The slots live as long as the thread: their addresses are looked up once.
    static thread_local const float* const perspective = &PERSPECTIVE.slot();
    static thread_local const float* const raster = &RASTER.slot();
    const float k = *perspective * *raster;
    return {sw > 0 ? dw / sw * k : k, sh > 0 ? dh / sh * k : k};
}

void append_sprite_quad(Mesh& mesh, shell::Vec2 tex, shell::Color color, const DrawParams& p, float x, float y,
                        float scale_x, float scale_y) {
    const float tw = tex.x > 0 ? tex.x : 1, th = tex.y > 0 ? tex.y : 1;
    const shell::Rect s = p.source.value_or(shell::Rect{0, 0, tex.x, tex.y});
    float w = p.dest_size ? p.dest_size->x : s.w, h = p.dest_size ? p.dest_size->y : s.h;
    if (p.flip_x) x += w, w = -w;
    if (p.flip_y) y += h, h = -h;
    const shell::Vec2 pivot = p.pivot.value_or(shell::Vec2{x + w / 2, y + h / 2});
    const float c = std::cos(p.rotation), sn = std::sin(p.rotation);
    const shell::Vec2 corners[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    // Unturned, the corners stay exactly where the quad batcher puts them.
    const bool turned = p.rotation != 0;
    const shell::Vec2 uvs[4] = {{s.x / tw, s.y / th},
                                {(s.x + s.w) / tw, s.y / th},
                                {(s.x + s.w) / tw, (s.y + s.h) / th},
                                {s.x / tw, (s.y + s.h) / th}};
    const shell::Vec2 fog = FOG_CELL.slot();
    const auto base = uint16_t(mesh.vertices.size());
    for (int i = 0; i < 4; ++i) {
        const float dx = corners[i].x - pivot.x, dy = corners[i].y - pivot.y;
        const shell::Vec2 at = turned ? shell::Vec2{pivot.x + dx * c - dy * sn, pivot.y + dx * sn + dy * c}
                                      : corners[i];
        shell::Vertex v{{at.x, at.y, 0},
                        {uvs[i].x, uvs[i].y},
                        {shell::color_byte(color.r), shell::color_byte(color.g), shell::color_byte(color.b),
                         shell::color_byte(color.a)},
                        {scale_x, scale_y, fog.x, fog.y}};
        mesh.vertices.push_back(v);
    }
    for (const uint16_t i : shell::QUAD_INDICES) mesh.indices.push_back(uint16_t(base + i));
}

Mesh sprite_run(shell::TextureId texture, std::span<const Sprite> sprites, float texel_w, float texel_h) {
    Mesh mesh;
    mesh.texture = texture;
    mesh.vertices.reserve(sprites.size() * 4);
    mesh.indices.reserve(sprites.size() * 6);
    const shell::Vec2 tex{texel_w, texel_h};
    // Counted by the caller, which knows the state the run is drawn under.
    for (const Sprite& s : sprites) {
        DrawParams p = params_of(s);
        const shell::Vec2 scale = quad_scale(p, tex);
        // A mirrored source reads as a flip of the positive one.
        if (p.source && p.source->w < 0)
            p.source = shell::Rect{p.source->x + p.source->w, p.source->y, -p.source->w, p.source->h}, p.flip_x = true;
        if (p.source && p.source->h < 0)
            p.source = shell::Rect{p.source->x, p.source->y + p.source->h, p.source->w, -p.source->h}, p.flip_y = true;
        append_sprite_quad(mesh, tex, s.color, p, s.dest.x, s.dest.y, scale.x, scale.y);
    }
    return mesh;
}

void plain_draw(shell::Gpu& gpu) {
    if (!BASE.slot() || !BLEND.slot().empty()) return;
    retain::segment_mark("plain", retain::CLIP.slot());
    bool& plain = PLAIN.slot();
    if (plain) return;
    plain = true;
    batch_break();
    gpu.set_material(0);
}

void session_material(shell::Gpu& gpu) {
    Slots& st = slots();
    if (!st.plain) return;
    st.plain = false;
    if (const auto base = st.base) {
        batch_break();
        gpu.set_material(*base);
    }
}

void opaque_sprites(const std::function<void()>& draw) {
    shell::Gpu* g = gpu();
    Slots& st = slots();
    const auto sprite = g ? sprite_material(*g) : std::nullopt;
    const auto twin = sprite ? opaque_material(*g) : std::nullopt;
    if (!twin || !st.blend.empty() || CAPTURING.slot() || retain::active() || (st.base && st.base != sprite))
        return draw();
    if (!st.base) return session_with(*twin, draw);
    // The session goes on with the twin for its base, then back.
    const std::optional<shell::Vec2> last = st.last;
    const bool plain = st.plain;
    st.base = *twin;
    st.last.reset();
    st.plain = false;
    batch_break();
    bind_fog(*g, *twin);
    g->set_material(*twin);
    struct Back {
        shell::Gpu& g;
        Slots& st;
        shell::MaterialId sprite;
        std::optional<shell::Vec2> last;
        bool plain;
        ~Back() {
            st.base = sprite;
            st.last = last;
            st.plain = plain;
            batch_break();
            g.set_material(plain ? 0 : sprite);
        }
    } back{*g, st, *sprite, last, plain};
    draw();
}

std::optional<ScreenAxes> screen_axes(const shell::Gpu& gpu) {
    const shell::Shell* sh = shell::active();
    const shell::Mat4 m = gpu.projection() * gpu.model() * gpu.cpu_model();
    if (!sh || gpu.target() != 0 || m.m[1] != 0 || m.m[4] != 0 || m.m[3] != 0 || m.m[7] != 0 || m.m[15] != 1)
        return std::nullopt;
    const shell::Size screen = sh->drawable_size();
    return ScreenAxes{double(m.m[0]) * screen.w / 2, (double(m.m[12]) + 1) * screen.w / 2,
                      -double(m.m[5]) * screen.h / 2, (1 - double(m.m[13])) * screen.h / 2};
}

bool shape_in_session(shell::Gpu& gpu) {
    Slots& st = slots();
    if (!st.base || !st.blend.empty() || CAPTURING.slot() || retain::active() || *st.base != sprite_material(gpu))
        return false;
    // The white texel reads white wherever the snapping moves the read.
    base_tex_size(gpu, textures::texels(gpu, 0));
    session_material(gpu);
    return true;
}

void leave_blend(shell::Gpu& gpu) {
    PLAIN.slot() = false;
    batch_break();
    gpu.set_material(BASE.slot().value_or(0));
}

void draw(shell::TextureId texture, float x, float y, shell::Color color, const DrawParams& p) {
    if (shell::Gpu* g = gpu()) draw_one(*g, texture, x, y, color, p);
}

void draw_sprites(shell::Gpu& gpu, shell::TextureId texture, std::span<const Sprite> sprites) {
    if (sprites.empty()) return;
    if (!BLEND.slot().empty()) {
        for (const Sprite& s : sprites) draw_one(gpu, texture, s.dest.x, s.dest.y, s.color, params_of(s));
        return;
    }
    const shell::Vec2 tex = textures::texels(gpu, texture);
    if (BASE.slot()) {
        base_tex_size(gpu, tex);
        session_material(gpu);
        count_quads(texture, sprites.size());
        run_quads(gpu, texture, sprites, tex);
        return;
    }
    const auto m = sprite_material(gpu);
    if (!m) {
        count_quads(texture, sprites.size());
        run_quads(gpu, texture, sprites, tex);
        return;
    }
    batch_break();
    gpu.set_uniform(*m, "TexSize", tex);
    bind_fog(gpu, *m);
    gpu.set_material(*m);
    count_quads(texture, sprites.size());
    run_quads(gpu, texture, sprites, tex);
    gpu.set_material(0);
}

void draw_sprites_plain(shell::Gpu& gpu, shell::TextureId texture, std::span<const Sprite> sprites) {
    plain_draw(gpu);
    count_quads(texture, sprites.size());
    const shell::Vec2 tex = textures::texels(gpu, texture);
    for (const Sprite& s : sprites) gpu.draw_quad(quad_of(texture, s.dest.x, s.dest.y, s.color, params_of(s), tex));
}

void draw_mesh_sharp(shell::Gpu& gpu, const Mesh& mesh, float scale_x, float scale_y) {
    count_draw(mesh.texture, uint32_t(mesh.vertices.size()));
    const shell::Vec2 fog = FOG_CELL.slot();
    const float raster = RASTER.slot();
    auto copy_with = [&](Mesh& scratch, float sx, float sy) -> const Mesh& {
        scratch.vertices.assign(mesh.vertices.begin(), mesh.vertices.end());
        scratch.indices.assign(mesh.indices.begin(), mesh.indices.end());
        scratch.texture = mesh.texture;
        for (shell::Vertex& v : scratch.vertices) {
            v.normal[0] = sx, v.normal[1] = sy, v.normal[2] = fog.x, v.normal[3] = fog.y;
        }
        return scratch;
    };
    const auto& blend = BLEND.slot();
    if (!blend.empty()) {
        const auto& entry = blend.back();
        if (!entry) {
            gpu.draw_mesh(mesh.vertices, mesh.indices, mesh.texture.value_or(0));
            return;
        }
        batch_break();
        if (mesh.texture) gpu.set_uniform(*entry, "TexSize", textures::texels(gpu, *mesh.texture));
        gpu.set_uniform(*entry, "Scale", shell::Vec2{std::fabs(scale_x) * raster, std::fabs(scale_y) * raster});
        if (fog == shell::Vec2{}) {
            gpu.draw_mesh(mesh.vertices, mesh.indices, mesh.texture.value_or(0));
        } else {
            const Mesh& m = copy_with(BLEND_SCRATCH.slot(), std::fabs(scale_x), std::fabs(scale_y));
            gpu.draw_mesh(m.vertices, m.indices, m.texture.value_or(0));
        }
        return;
    }
    if (BASE.slot()) {
        if (!mesh.texture) {
            piece(gpu, mesh);
            return;
        }
        base_tex_size(gpu, textures::texels(gpu, *mesh.texture));
        session_material(gpu);
        piece(gpu, copy_with(SCRATCH.slot(), std::fabs(scale_x), std::fabs(scale_y)));
        return;
    }
    const auto m = mesh.texture ? sprite_material(gpu) : std::nullopt;
    if (!m) {
        gpu.draw_mesh(mesh.vertices, mesh.indices, mesh.texture.value_or(0));
        return;
    }
    batch_break();
    gpu.set_uniform(*m, "TexSize", textures::texels(gpu, *mesh.texture));
    bind_fog(gpu, *m);
    gpu.set_material(*m);
    piece(gpu, copy_with(SCRATCH.slot(), std::fabs(scale_x) * raster, std::fabs(scale_y) * raster));
    gpu.set_material(0);
}

namespace {

// A prepared quad's texel size and the session's material, before it is drawn.
void quad_state(shell::Gpu& gpu, shell::MaterialId material, float texel_w, float texel_h) {
    auto& last = LAST.slot();
    const shell::Vec2 size{texel_w, texel_h};
    if (!last || !(*last == size)) {
        batch_break();
        gpu.set_uniform(material, "TexSize", size);
        last = size;
    }
    session_material(gpu);
}

}  // namespace

void draw_quad(shell::Gpu& gpu, shell::MaterialId material, const Mesh& mesh, float texel_w, float texel_h) {
    // The state first: a break it makes comes before the draw it is for.
    quad_state(gpu, material, texel_w, texel_h);
    count_draw(mesh.texture, uint32_t(mesh.vertices.size()));
    piece(gpu, mesh);
}

bool draw_quads(shell::Gpu& gpu, shell::MaterialId material, shell::TextureId texture,
                std::span<const shell::Vertex> vertices, float texel_w, float texel_h) {
    if (CAPTURING.slot() || retain::active()) return false;
    if (vertices.size() < 4) return true;
    quad_state(gpu, material, texel_w, texel_h);
    count_quads(texture, vertices.size() / 4);
    gpu.draw_quads(vertices, texture);
    return true;
}

void piece(shell::Gpu& gpu, const Mesh& mesh) {
    if (CAPTURING.slot()) CAPTURED.slot().push_back(mesh);
    if (!mesh.texture) {
        retain::segment_mark("white", retain::CLIP.slot());
    } else if (retain::active() && BLEND.slot().empty()) {
        retain::State& st = retain::STATE.slot();
        if (!retain::offer(st, gpu, mesh.vertices, mesh.indices, *mesh.texture, textures::texels(gpu, *mesh.texture)))
            retain::own_draw(st, gpu, mesh.vertices, mesh.indices, *mesh.texture);
        return;
    }
    gpu.draw_mesh(mesh.vertices, mesh.indices, mesh.texture.value_or(0));
}

bool same_piece(const Mesh& a, const Mesh& b) {
    return a.texture == b.texture && a.indices == b.indices && a.vertices.size() == b.vertices.size() &&
           (a.vertices.empty() ||
            std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(shell::Vertex)) == 0);
}

std::pair<float, float> pass_factors() { return {PERSPECTIVE.slot(), RASTER.slot()}; }

std::optional<shell::MaterialId> pass_quad_material() {
    if (!BLEND.slot().empty()) return std::nullopt;
    return BASE.slot();
}

void with_fog_cell(std::optional<shell::Vec2> cell, const std::function<void()>& draw) {
    const shell::Vec2 before = FOG_CELL.slot();
    FOG_CELL.slot() = cell.value_or(shell::Vec2{});
    struct Restore {
        shell::Vec2 v;
        ~Restore() { FOG_CELL.slot() = v; }
    } restore{before};
    draw();
}

void session_with(shell::MaterialId material, const std::function<void()>& draw) {
    shell::Gpu* g = gpu();
    if (BASE.slot() || !g) {
        draw();
        return;
    }
    BASE.slot() = material;
    LAST.slot().reset();
    PLAIN.slot() = false;
    batch_break();
    bind_fog(*g, material);
    g->set_material(material);
    struct End {
        shell::Gpu& g;
        ~End() {
            BASE.slot().reset();
            LAST.slot().reset();
            PLAIN.slot() = false;
            frame_probe::batch_break();
            g.set_material(0);
        }
    } end{*g};
    draw();
}

void session(const std::function<void()>& draw) {
    shell::Gpu* g = gpu();
    const auto m = g ? sprite_material(*g) : std::nullopt;
    if (!m) {
        draw();
        return;
    }
    session_with(*m, draw);
}

void session_pass(bool retain_allowed, bool lit, const std::function<void()>& pass, float shadow_factor) {
    shell::Gpu* g = gpu();
    if (!g) {
        pass();
        return;
    }
    // Retained only on the screen: a target's pictures are drawn once anyway.
    if (retain_allowed && !lit && retain::enabled::ON.slot() && g->target() == 0)
        if (const auto m = sprite_material(*g)) {
            retain::Key key;
            key.projection = g->projection().m;
            key.fog_uploads = sprite_fog::UPLOADS.slot();
            retain::State& st = retain::STATE.slot();
            if (retain::begin(st, *g, key, retain::CLIP.slot())) {
                const auto body = [&] { retain::end(st, *g, pass); };
                if (BASE.slot()) body();
                else session_with(*m, body);
                return;
            }
        }
    if (lit)
        if (const auto m = lit_material(*g)) {
            batch_break();
            g->set_uniform(*m, "ShadowK", shadow_factor);
            session_with(*m, pass);
            return;
        }
    if (const auto m = sprite_material(*g)) {
        session_with(*m, pass);
        return;
    }
    pass();
}

}  // namespace ui::sharp
