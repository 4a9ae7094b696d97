#include "ui/map/crt/pass.hpp"

#include <array>
#include <string>
#include <utility>

#include "core/mem_probe/mem_probe.hpp"
#include "ui/kit/draw/crt_shader/crt_shader.hpp"
#include "ui/kit/draw/effects/material.hpp"
#include "ui/kit/draw/sharp/frame.hpp"
#include "ui/map/render_cache/caches.hpp"
#include "ui/shell/shell.hpp"

namespace ui::crt {

namespace {

// A target made on one GPU, so another GPU never deletes it.
struct KeptTarget {
    uint64_t gpu = 0;
    std::optional<shell::RenderTarget> target;
};
inline constinit local::Local<KeptTarget> FRAME{[] { return KeptTarget(); }};
inline constinit local::Local<KeptTarget> GLOW_TARGET{[] { return KeptTarget(); }};

inline constinit local::Local<effects::MaterialSlot> FAST{[] { return effects::MaterialSlot(); }};
inline constinit local::Local<effects::MaterialSlot> NORMAL{[] { return effects::MaterialSlot(); }};
inline constinit local::Local<effects::MaterialSlot> HIGH{[] { return effects::MaterialSlot(); }};
inline constinit local::Local<effects::MaterialSlot> DOWNSAMPLE{[] { return effects::MaterialSlot(); }};

// The kept target of this size, made again when the size or the GPU differs.
shell::RenderTarget kept(shell::Gpu& gpu, KeptTarget& k, shell::Size size, const char* probe_name) {
    if (k.target && k.gpu == gpu.instance() && k.target->size == size) return *k.target;
    if (k.target && k.gpu == gpu.instance()) gpu.delete_render_target(*k.target);
    k = {gpu.instance(), gpu.create_render_target(size.w, size.h, shell::Filter::Linear)};
    mem_probe::set_texture(probe_name, uint64_t(size.w) * size.h * 4);
    return *k.target;
}

void drop(shell::Gpu& gpu, KeptTarget& k, const char* probe_name) {
    if (!k.target) return;
    if (k.gpu == gpu.instance()) gpu.delete_render_target(*k.target);
    k = {};
    mem_probe::set_texture(probe_name, 0);
}

std::optional<shell::MaterialId> crt_material(shell::Gpu& gpu, Quality q) {
    static constexpr std::array<local::Local<effects::MaterialSlot>*, 3> SLOTS = {&FAST, &NORMAL, &HIGH};
    shell::MaterialDesc d;
    d.name = MATERIAL_NAMES[size_t(q)];
    d.vertex = sharp::fog_vertex();
    d.fragment = crt_shader::fragment(q);
    // Every pixel it writes is opaque and covers the window.
    d.blend = std::nullopt;
    d.uniforms = crt_shader::uniform_decls();
    d.textures = {"Glow"};
    return effects::material(*SLOTS[size_t(q)], gpu, d,
                             "crt: the " + std::string(short_name(q)) + " shader does not load: ");
}

std::optional<shell::MaterialId> downsample_material(shell::Gpu& gpu) {
    shell::MaterialDesc d;
    d.name = DOWNSAMPLE_NAME;
    d.vertex = sharp::fog_vertex();
    d.fragment = crt_shader::DOWNSAMPLE_FRAGMENT;
    d.blend = std::nullopt;
    d.uniforms = {{"SrcTexel", shell::UniformType::Vec2}};
    return effects::material(DOWNSAMPLE, gpu, d, "crt: the glow downsample does not load: ");
}

}  // namespace

void begin_frame() {
    shell::Shell* sh = shell::active();
    const shell::Size px = sh ? sh->drawable_size() : shell::Size{};
    const bool on = sh && runs(SETTING.slot().strength, px.w, px.h);
    ACTIVE.slot() = on;
    if (!on) {
        render_cache::set_screen_target(std::nullopt);
        TARGET.slot().reset();
        // With the effect off no target is kept.
        if (sh) {
            drop(sh->gpu(), FRAME.slot(), "crt target");
            drop(sh->gpu(), GLOW_TARGET.slot(), "crt glow");
        }
        return;
    }
    shell::Gpu& gpu = sh->gpu();
    const shell::RenderTarget t = kept(gpu, FRAME.slot(), px, "crt target");
    TARGET.slot() = t;
    render_cache::set_screen_target(t);
    render_cache::to_screen(gpu);
    const auto scissor = gpu.scissor();
    gpu.set_scissor(std::nullopt);
    gpu.clear({0, 0, 0, 1});
    gpu.set_scissor(scissor);
}

void end_frame() {
    const bool was = ACTIVE.slot();
    ACTIVE.slot() = false;
    if (!was) return;
    shell::Shell* sh = shell::active();
    const auto t = render_cache::screen_target();
    if (!sh || !t) return;
    shell::Gpu& gpu = sh->gpu();
    render_cache::set_screen_target(std::nullopt);
    render_cache::to_screen(gpu);
    gpu.set_scissor(std::nullopt);
    gpu.set_model(shell::Mat4::identity());
    const Setting s = SETTING.slot();
    const Quality q = quality_of(s);
    const auto material = crt_material(gpu, q);
    if (!material) {
        render_cache::blit_screen(gpu, t->texture);
        return;
    }
    const uint32_t W = t->size.w, H = t->size.h;
    shell::RenderTarget glow = *t;
    if (q == Quality::High) {
        if (const auto down = downsample_material(gpu)) {
            glow = kept(gpu, GLOW_TARGET.slot(), glow_size(W, H), "crt glow");
            gpu.set_uniform(*down, "SrcTexel", shell::Vec2{1.0f / float(W), 1.0f / float(H)});
            render_cache::fill_screen_effect(gpu, glow, *down, t->texture);
        }
    }
    const Uniforms u = uniforms(s.strength, q, s.curve, W, H, glow.size.w, glow.size.h);
    const shell::MaterialId m = *material;
    const std::pair<const char*, shell::UniformValue> values[] = {
        {"Screen", u.screen}, {"GlowTexel", u.glow_texel}, {"Period", u.period}, {"Scan", u.scan},
        {"Relief", u.relief}, {"Vignette", u.vignette},    {"Curve", u.curve},   {"CornerPx", u.corner_px},
        {"Boost", u.boost},   {"GlowAmt", u.glow_amt},     {"ConvPx", u.conv_px}};
    for (const auto& [name, value] : values) gpu.set_uniform(m, name, value);
    gpu.set_texture(m, "Glow", glow.texture);
    // The target holds its rows top-down, so it is drawn upright.
    const shell::Size screen = sh->screen_size();
    gpu.set_material(m);
    gpu.draw_quad({{0, 0, float(screen.w), float(screen.h)}, {}, t->texture, {1, 1, 1, 1}});
    gpu.set_material(0);
}

std::optional<shell::Image> target_image() {
    if (!ACTIVE.slot()) return std::nullopt;
    shell::Shell* sh = shell::active();
    const auto t = render_cache::screen_target();
    const auto& mine = TARGET.slot();
    if (!sh || !t || !mine || t->id != mine->id) return std::nullopt;
    shell::Gpu& gpu = sh->gpu();
    gpu.flush();
    shell::Image img = gpu.read_target(*t);
    // A short read gives nothing: photo mode then takes the window's picture.
    if (img.rgba.size() < size_t(img.w) * img.h * 4 || img.w == 0 || img.h == 0) return std::nullopt;
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return img;
}

}  // namespace ui::crt
