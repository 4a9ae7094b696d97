#include "ui/kit/draw/sharp/materials.hpp"

#include <string>

#include "core/diag/log.hpp"
#include "ui/kit/draw/sharp/frame.hpp"

namespace ui::sharp {

namespace {

using shell::BlendEquation;
using shell::BlendFactor;
using shell::BlendFunc;
using shell::BlendState;

constexpr BlendFunc ALPHA{BlendEquation::Add, BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha};
constexpr BlendFunc ADD{BlendEquation::Add, BlendFactor::SrcAlpha, BlendFactor::One};
constexpr BlendFunc REPLACE{BlendEquation::Add, BlendFactor::One, BlendFactor::Zero};

std::optional<shell::MaterialId> logged(base::Result<shell::MaterialId, std::string> made, const char* prefix) {
    if (made) return *made;
    diag::log(std::string(prefix) + made.error());
    return std::nullopt;
}

std::optional<shell::MaterialId> build_sprite(shell::Gpu& gpu) {
    return logged(material_scaled_with(gpu, "sprite", fragment_fog_scaled("", SPRITE_BODY), BlendState{ALPHA, {}}, {},
                                       {"FogVis"}),
                  "sharp material: ");
}

std::optional<shell::MaterialId> build_opaque(shell::Gpu& gpu) {
    return logged(material_scaled_with(gpu, "opaque sprite", fragment_fog_scaled("", SPRITE_BODY), std::nullopt, {},
                                       {"FogVis"}),
                  "opaque sharp material: ");
}

std::optional<shell::MaterialId> build_lit(shell::Gpu& gpu) {
    return logged(material_scaled_with(gpu, "lit sprite", fragment_fog_scaled(LIT_DECLARATIONS, LIT_BODY),
                                       BlendState{ALPHA, {}}, {{"ShadowK", shell::UniformType::Float}}, {"FogVis"}),
                  "lit sharp material: ");
}

std::optional<shell::MaterialId> build_windows(shell::Gpu& gpu) {
    using U = shell::UniformDecl;
    const auto f = shell::UniformType::Float;
    return logged(
        material_in(gpu, "windows", windows_vertex(), fragment_fog(WINDOWS_DECLARATIONS, WINDOWS_BODY),
                    BlendState{ADD, {}},
                    {U{"Night", f}, U{"Clock", f}, U{"Garland", f}, U{"GarMode", f}, U{"GarNext", f}, U{"GarFade", f}},
                    {"BuildingMask", "FogVis"}),
        "windows material: ");
}

}  // namespace

const char* const SPRITE_BODY = "    vec4 c = color;\n    c.a *= fog_vis();\n    gl_FragColor = c * sharp_tex(uv);";

const char* const LIT_DECLARATIONS = "uniform float ShadowK;\n";
// The source art's own shadows are its half-transparent pixels; they darken by ShadowK.
const char* const LIT_BODY = R"(    vec4 c = sharp_tex(uv);
    float a = c.a;
    if (a > 0.0 && a <= 0.76) a = min(a * ShadowK, 1.0);
    vec4 k = color;
    k.a *= fog_vis();
    gl_FragColor = k * vec4(c.rgb, a);)";

const char* const WINDOWS_DECLARATIONS = R"(uniform sampler2D BuildingMask;
uniform float Night;
uniform float Clock;
uniform float Garland;
uniform float GarMode;
uniform float GarNext;
uniform float GarFade;
varying highp vec2 spos;
vec3 gar_col(float c) {
    if (c < 0.5) return vec3(1.0, 0.15, 0.15);
    if (c < 1.5) return vec3(0.2, 1.0, 0.3);
    if (c < 2.5) return vec3(1.0, 0.8, 0.25);
    return vec3(0.3, 0.55, 1.0);
}
float gar_level(float m, float tt, float hsh, float par) {
    if (m < 0.5) return 1.0;
    if (m < 1.5) return mod(floor(tt * 2.0) + par, 2.0) < 0.5 ? 1.0 : 0.25;
    if (m < 2.5) return 0.25 + 0.75 * max(sin(6.2831853 * (tt / 1.2 - spos.x / 600.0)), 0.0);
    if (m < 3.5) return fract(sin(hsh * 12.9898 + floor(tt * 4.0) * 78.233) * 43758.5453) < 0.3 ? 0.25 : 1.0;
    return 0.4 + 0.6 * (0.5 + 0.5 * sin(6.2831853 * tt / 2.0));
}
vec3 gar_mode_col(float m, float tt, float ph) {
    if (m < 0.5) return gar_col(mod(floor(tt) + ph, 4.0));
    if (m < 3.5) return gar_col(ph);
    float p = mod(ph + tt * 0.25, 4.0);
    float k = floor(p);
    return mix(gar_col(k), gar_col(mod(k + 1.0, 4.0)), smoothstep(0.0, 1.0, fract(p)));
}
)";

const char* const WINDOWS_BODY = R"(    vec4 bm = texture2D(BuildingMask, uv);
    float hsh = fract(sin(dot(floor(spos / 40.0), vec2(127.1, 311.7))) * 43758.5453);
    float flick = 0.94 + 0.06 * sin(mod(Clock, 1000.0) * 2.3 + hsh * 6.2832);
    vec3 core = mix(vec3(1.0, 0.70, 0.30), vec3(1.0, 0.78, 0.34), hsh);
    vec3 halo = vec3(0.9, 0.45, 0.15);
    vec3 col = mix(halo, core, smoothstep(0.35, 1.0, bm.g));
    float tt = mod(Clock, 1200.0);
    float ph = floor(hsh * 4.0);
    float par = mod(floor(hsh * 32.0), 2.0);
    float lv = mix(gar_level(GarMode, tt, hsh, par), gar_level(GarNext, tt, hsh, par), GarFade);
    vec3 gcol = mix(gar_mode_col(GarMode, tt, ph), gar_mode_col(GarNext, tt, ph), GarFade);
    col = mix(col, gcol, Garland);
    float lit = mix(1.0, lv, Garland);
    gl_FragColor = vec4(col * bm.g * Night * flick * lit * 1.2 * color.a * fog_vis(), 1.0);)";

const char* const SHADOW_COVERAGE_BODY = R"(    vec4 s = texture2D(Texture, uv);
    gl_FragColor = vec4(1.0, 1.0, 1.0, clamp(color.a * s.a, 0.0, 1.0));)";

const char* const SHADOW_MULTIPLY_BODY = R"(    vec4 s = texture2D(Texture, uv);
    float a = clamp(color.a * s.a, 0.0, 1.0);
    gl_FragColor = vec4(mix(vec3(1.0), color.rgb, a), 1.0);)";

// Low precision for the colour; the coordinate stays exact across a whole screen.
const char* const COPY_FRAGMENT = R"(#version 100
precision lowp float;
varying lowp vec4 color;
varying highp vec2 uv;
uniform sampler2D Texture;
void main() {
    gl_FragColor = texture2D(Texture, uv) * color;
}
)";

std::optional<shell::MaterialId> built(const local::Local<BuiltMaterial>& slot, shell::Gpu& gpu,
                                       std::optional<shell::MaterialId> (*build)(shell::Gpu&)) {
    BuiltMaterial& b = slot.slot();
    if (!b.tried || b.gpu != gpu.instance()) b = {gpu.instance(), true, build(gpu)};
    return b.id;
}

std::optional<shell::MaterialId> sprite_material(shell::Gpu& gpu) { return built(DRAW_MATERIAL, gpu, build_sprite); }
std::optional<shell::MaterialId> lit_material(shell::Gpu& gpu) { return built(LIT_MATERIAL, gpu, build_lit); }
std::optional<shell::MaterialId> opaque_material(shell::Gpu& gpu) { return built(OPAQUE_MATERIAL, gpu, build_opaque); }
std::optional<shell::MaterialId> windows_material(shell::Gpu& gpu) {
    return built(WINDOWS_MATERIAL, gpu, build_windows);
}

std::optional<shell::MaterialId> build_shadow_coverage(shell::Gpu& gpu) {
    const BlendState blend{ALPHA, BlendFunc{BlendEquation::Add, BlendFactor::One, BlendFactor::OneMinusSrcAlpha}};
    return logged(material_in(gpu, "shadow coverage", fog_vertex(), fragment_fog("", SHADOW_COVERAGE_BODY), blend, {},
                              {}),
                  "shadow coverage material: ");
}

std::optional<shell::MaterialId> build_shadow_multiply(shell::Gpu& gpu) {
    const BlendState blend{BlendFunc{BlendEquation::Add, BlendFactor::DstColor, BlendFactor::Zero}, {}};
    return logged(material_in(gpu, "shadow multiply", fog_vertex(), fragment_fog("", SHADOW_MULTIPLY_BODY), blend, {},
                              {}),
                  "shadow multiply material: ");
}

std::optional<shell::MaterialId> build_copy(shell::Gpu& gpu) {
    // Blending that replaces is no blending, at less cost.
    return logged(gpu.create_material({"copy", fog_vertex(), COPY_FRAGMENT, std::nullopt, {}, {}}), "copy material: ");
}

}  // namespace ui::sharp
