#include <cmath>
#include <functional>

#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/draw/effects/material.hpp"
#include "ui/kit/layers/map_anim/map_anim.hpp"
#include "ui/kit/layers/mist/mist.hpp"

namespace ui::mist {

namespace {

struct TextureSlot {
    uint64_t gpu = 0;
    shell::TextureId id = 0;
};
constinit local::Local<TextureSlot> NOISE{[] { return TextureSlot(); }};
constinit local::Local<TextureSlot> LATTICE{[] { return TextureSlot(); }};
constinit local::Local<effects::MaterialSlot> PLAIN{[] { return effects::MaterialSlot(); }};
constinit local::Local<effects::MaterialSlot> CLOUD{[] { return effects::MaterialSlot(); }};
constinit local::Local<effects::MaterialSlot> BILLOWS{[] { return effects::MaterialSlot(); }};

const std::vector<shell::UniformDecl>& common_uniforms() {
    static const std::vector<shell::UniformDecl> u = {
        {"Open", shell::UniformType::Float},  {"MistRgb", shell::UniformType::Vec3},
        {"Light", shell::UniformType::Vec3},  {"FogSize", shell::UniformType::Vec2},
        {"Clock", shell::UniformType::Float}, {"Sheets", shell::UniformType::Float},
        {"Sheet", shell::UniformType::Float}, {"Lift", shell::UniformType::Float}};
    return u;
}

shell::MaterialDesc desc(const char* name, std::string fragment, std::vector<std::string> textures) {
    shell::MaterialDesc d;
    d.name = name;
    d.vertex = std::string(vertex_text());
    d.fragment = std::move(fragment);
    d.uniforms = common_uniforms();
    d.textures = std::move(textures);
    return d;
}

std::optional<shell::MaterialId> plain(shell::Gpu& g) {
    return effects::material(PLAIN, g, desc("mist plain", plain_text(), {}), "mist: the plain shader does not load: ");
}
std::optional<shell::MaterialId> cloud(shell::Gpu& g) {
    return effects::material(CLOUD, g, desc("mist cloud", cloud_text(), {"NoiseTex"}),
                             "mist: the cloud shader does not load: ");
}
std::optional<shell::MaterialId> billows(shell::Gpu& g) {
    return effects::material(BILLOWS, g, desc("mist billows", billows_text(), {"Lattice"}),
                             "mist: the billows shader does not load: ");
}

shell::TextureId texture(local::Local<TextureSlot>& slot, shell::Gpu& g, uint32_t side, bool noise) {
    TextureSlot& s = slot.slot();
    if (s.gpu == g.instance() && s.id) return s.id;
    const auto px = noise ? bake_noise() : pair_lattice(bake_lattice());
    s.gpu = g.instance();
    s.id =
        g.create_texture(side, side, px, noise ? shell::Filter::Linear : shell::Filter::Nearest, shell::Wrap::Repeat);
    if (noise && s.id) g.make_mipmaps(s.id);
    return s.id;
}

void uniforms(shell::Gpu& g, shell::MaterialId m, const FogDraw& f, const Rgb& rgb, std::optional<float> open = {}) {
    g.set_uniform(m, "Open", open ? *open : open_of(f.source, f.fog_size) ? 1.0f : 0.0f);
    g.set_uniform(m, "MistRgb", shell::Vec3{rgb[0], rgb[1], rgb[2]});
    g.set_uniform(m, "Light", shell::Vec3{f.light[0], f.light[1], f.light[2]});
    g.set_uniform(m, "FogSize", shell::Vec2{float(f.fog_size.w), float(f.fog_size.h)});
    g.set_uniform(m, "Clock", clock_of(clock::now(), map_anim::LOST.slot()));
}

void quad(shell::Gpu& g, const FogDraw& f) { g.draw_quad({f.rect, f.source, f.fog, {1, 1, 1, f.alpha}}); }

// Without its material the fog is drawn as it is: black.
void plainly(shell::Gpu& g, const FogDraw& f) {
    const shell::MaterialId before = g.material();
    g.set_material(0);
    quad(g, f);
    g.set_material(before);
}

void with(shell::Gpu& g, shell::MaterialId m, const FogDraw& f, const Rgb& rgb,
          const std::function<void()>& more = {}) {
    const shell::MaterialId before = g.material();
    g.set_material(m);
    uniforms(g, m, f, rgb);
    if (more) more();
    quad(g, f);
    g.set_material(before);
}

}  // namespace

shell::TextureId noise_texture(shell::Gpu& g) { return texture(NOISE, g, NOISE_SIDE, true); }

bool draw_billows_pass(shell::Gpu& g, const FogDraw& f, float sheets, float sheet, float lift, float open) {
    return with_billows(g, f, sheets, sheet, lift, open, [&] { quad(g, f); });
}

bool with_billows(shell::Gpu& g, const FogDraw& f, float sheets, float sheet, float lift, float open,
                  const std::function<void()>& drawing) {
    const auto m = billows(g);
    if (!m) return false;
    const shell::MaterialId before = g.material();
    g.set_material(*m);
    uniforms(g, *m, f, tinted(FLAT_RGB, GROUND_LUMA.slot()), open);
    g.set_uniform(*m, "Sheets", sheets);
    g.set_uniform(*m, "Sheet", sheet);
    g.set_uniform(*m, "Lift", lift);
    g.set_texture(*m, "Lattice", lattice_texture(g));
    drawing();
    g.set_material(before);
    return true;
}
shell::TextureId lattice_texture(shell::Gpu& g) { return texture(LATTICE, g, LATTICE_SIDE, false); }

void draw_billows(shell::Gpu& g, const FogDraw& f, float sheets, float sheet, float lift) {
    if (!draw_billows_pass(g, f, sheets, sheet, lift, open_of(f.source, f.fog_size) ? 1.0f : 0.0f)) plainly(g, f);
}

bool draw(shell::Gpu& g, const FogDraw& f) {
    switch (MODE.slot()) {
        case MistMode::Off: return false;
        case MistMode::Flat: {
            const auto m = plain(g);
            if (!m) plainly(g, f);
            else with(g, *m, f, tinted(FLAT_RGB, GROUND_LUMA.slot()));
            return true;
        }
        case MistMode::Clouds: {
            const auto m = cloud(g);
            if (!m) plainly(g, f);
            else
                with(g, *m, f, tinted(CLOUD_RGB, GROUND_LUMA.slot()),
                     [&] { g.set_texture(*m, "NoiseTex", noise_texture(g)); });
            return true;
        }
        case MistMode::Billows: draw_billows(g, f, display::DP > 0 ? 2.0f : 3.0f); return true;
    }
    return false;
}

}  // namespace ui::mist
