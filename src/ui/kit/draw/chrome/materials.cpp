#include "ui/kit/draw/chrome/materials.hpp"

#include <algorithm>
#include <array>

#include "core/diag/log.hpp"
#include "core/frame_probe/frame_probe.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/shell/gl_gpu.hpp"

namespace ui::chrome {

namespace {

using shell::BlendEquation;
using shell::BlendFactor;
using shell::BlendFunc;
using shell::BlendState;

constexpr BlendFunc ALPHA{BlendEquation::Add, BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha};
constexpr BlendFunc ADD{BlendEquation::Add, BlendFactor::SrcAlpha, BlendFactor::One};
constexpr BlendState SUBTRACTING{{BlendEquation::ReverseSubtract, BlendFactor::One, BlendFactor::One},
                                 BlendFunc{BlendEquation::Add, BlendFactor::Zero, BlendFactor::One}};

constexpr const char* PLAIN_LAST = "    gl_FragColor = color * sharp_texel(uv);\n";

constexpr const char* FOG_BLOCK = R"(uniform sampler2D FogVis;
varying mediump vec2 FogAt;
float fog_visibility() {
    if (FogAt.x <= 0.0) return 1.0;
    vec4 f = texture2D(FogVis, FogAt);
    float v = (f.r * 255.0 * 256.0 + f.g * 255.0) / 65535.0;
    return floor(v * 255.0) / 255.0;
}
)";

constexpr const char* SMOOTH_FRAGMENT = R"(#version 100
precision mediump float;
varying lowp vec4 color;
varying mediump vec2 uv;
uniform sampler2D Texture;
void main() {
    gl_FragColor = color * texture2D(Texture, uv);
}
)";

// The leanest read there is, which the software renderer copies fastest.
constexpr const char* COPY_FRAGMENT = R"(#version 100
precision mediump float;
varying mediump vec2 uv;
uniform sampler2D Texture;
void main() {
    gl_FragColor = texture2D(Texture, uv);
}
)";

// The shell's standard textured vertex stage, with low-precision coordinates.
std::string text_vertex() {
    std::string v = shell::DEFAULT_VERTEX_SHADER;
    const std::string from = "mediump vec2 uv", to = "lowp vec2 uv";
    if (auto at = v.find(from); at != std::string::npos) v.replace(at, from.size(), to);
    return v;
}

// Subtraction weighs the texel by its coverage.
constexpr const char* TEXT_FRAGMENT = R"(#version 100
precision lowp float;
varying lowp vec4 color;
varying lowp vec2 uv;
uniform sampler2D Texture;
void main() {
    vec4 t = texture2D(Texture, uv);
    gl_FragColor = vec4(color.rgb * t.rgb * t.a, t.a);
}
)";

std::optional<shell::MaterialId> compile(shell::Gpu& gpu, shell::MaterialDesc desc, std::string_view log_start,
                                         bool sharp) {
    if (sharp) {
        desc.uniforms.push_back({"TexSize", shell::UniformType::Vec2});
        desc.uniforms.push_back({"Scale", shell::UniformType::Vec2});
    }
    auto made = gpu.create_material(desc);
    if (!made) {
        diag::log(std::string(log_start) + made.error());
        return std::nullopt;
    }
    if (sharp) {
        gpu.set_uniform(*made, "TexSize", shell::Vec2{1, 1});
        gpu.set_uniform(*made, "Scale", shell::Vec2{1, 1});
    }
    return *made;
}

std::optional<shell::MaterialId> sharp_material(shell::Gpu& gpu, std::string name, BlendState blend,
                                                std::string_view extra, std::string_view last,
                                                std::vector<shell::UniformDecl> uniforms,
                                                std::vector<std::string> textures, std::string_view log_start) {
    shell::MaterialDesc d{std::move(name), sharp_vertex(),      sharp_fragment(extra, last),
                          blend,           std::move(uniforms), std::move(textures)};
    return compile(gpu, std::move(d), log_start, true);
}

std::optional<shell::MaterialId> build(shell::Gpu& gpu, MaterialSlot slot) {
    using U = shell::UniformDecl;
    switch (slot) {
        case MaterialSlot::ADDITIVE: return blend_material(gpu, {ADD, std::nullopt}, "additive");
        case MaterialSlot::MULTIPLY:
            return blend_material(gpu, {{BlendEquation::Add, BlendFactor::Zero, BlendFactor::SrcColor}, std::nullopt},
                                  "multiply");
        case MaterialSlot::PREMULTIPLIED:
            return blend_material(gpu,
                                  {{BlendEquation::Add, BlendFactor::One, BlendFactor::OneMinusSrcAlpha}, std::nullopt},
                                  "premultiplied");
        case MaterialSlot::SUBTRACT:
            return sharp_material(gpu, "subtractive", SUBTRACTING, "", PLAIN_LAST, {}, {}, "subtractive material: ");
        case MaterialSlot::SUBTRACT_TEXT:
            return compile(gpu, {"subtractive text", text_vertex(), TEXT_FRAGMENT, SUBTRACTING, {}, {}},
                           "subtractive material: ", false);
        case MaterialSlot::SMOOTH_ALPHA:
            return compile(gpu,
                           {"smooth alpha",
                            shell::DEFAULT_VERTEX_SHADER,
                            SMOOTH_FRAGMENT,
                            BlendState{ALPHA, std::nullopt},
                            {},
                            {}},
                           "smooth alpha material: ", false);
        case MaterialSlot::SMOOTH_OPAQUE:
            return compile(gpu, {"smooth opaque", shell::DEFAULT_VERTEX_SHADER, SMOOTH_FRAGMENT, std::nullopt, {}, {}},
                           "smooth opaque material: ", false);
        case MaterialSlot::SMOOTH_ADDITIVE:
            return compile(gpu,
                           {"smooth additive",
                            shell::DEFAULT_VERTEX_SHADER,
                            SMOOTH_FRAGMENT,
                            BlendState{ADD, std::nullopt},
                            {},
                            {}},
                           "smooth additive material: ", false);
        case MaterialSlot::COPY:
            return compile(gpu, {"copy", shell::DEFAULT_VERTEX_SHADER, COPY_FRAGMENT, std::nullopt, {}, {}},
                           "copy material: ", false);
        case MaterialSlot::SILHOUETTE:
            return sharp_material(gpu, "silhouette", {ALPHA, std::nullopt}, FOG_BLOCK,
                                  "    vec4 t = sharp_texel(uv);\n"
                                  "    gl_FragColor = vec4(color.rgb, color.a * fog_visibility() * step(0.77, t.a));\n",
                                  {}, {"FogVis"}, "silhouette material: ");
        case MaterialSlot::GROUND_RING:
            return sharp_material(gpu, "ground ring", {ALPHA, std::nullopt}, "uniform float Rotation;\n",
                                  "    vec2 d = uv - 0.5;\n"
                                  "    float c = cos(Rotation);\n"
                                  "    float s = sin(Rotation);\n"
                                  "    vec2 r = vec2(c * d.x + s * d.y, -s * d.x + c * d.y) + 0.5;\n"
                                  "    if (r.x < 0.0 || r.x > 1.0 || r.y < 0.0 || r.y > 1.0) discard;\n"
                                  "    gl_FragColor = color * sharp_texel(r);\n",
                                  {U{"Rotation", shell::UniformType::Float}}, {}, "ground ring material: ");
        case MaterialSlot::MENU_FRAME:
            return sharp_material(gpu, "menu frame",
                                  {{BlendEquation::Add, BlendFactor::One, BlendFactor::OneMinusSrcAlpha}, std::nullopt},
                                  "",
                                  "    vec4 t = sharp_texel(uv);\n"
                                  "    gl_FragColor = vec4(color.rgb * t.rgb, color.a * t.a * t.a);\n",
                                  {}, {}, "menu frame material: ");
        case MaterialSlot::SHADOW_ONLY:
            return sharp_material(gpu, "shadow", {ALPHA, std::nullopt}, "uniform float ShadowK;\n",
                                  "    vec4 t = sharp_texel(uv);\n"
                                  "    if (t.a >= 0.76) t = vec4(0.0);\n"
                                  "    t.a *= ShadowK;\n"
                                  "    gl_FragColor = t * color;\n",
                                  {U{"ShadowK", shell::UniformType::Float}}, {}, "shadow material: ");
    }
    return std::nullopt;
}

// The sprite-fog visibility texture when the fog state has none: all visible.
constinit local::Local<std::pair<uint64_t, std::optional<shell::TextureId>>> FOG_WHITE{
    [] { return std::pair<uint64_t, std::optional<shell::TextureId>>(); }};

}  // namespace

std::string sharp_vertex() {
    return R"(#version 100
attribute vec3 position;
attribute vec2 texcoord;
attribute vec4 color0;
attribute vec4 normal;
varying lowp vec4 color;
varying highp vec2 uv;
varying mediump vec2 FogAt;
uniform mat4 Model;
uniform mat4 Projection;
void main() {
    gl_Position = Projection * Model * vec4(position, 1.0);
    color = color0 / 255.0;
    uv = texcoord;
    FogAt = normal.zw;
}
)";
}

std::string sharp_fragment(std::string_view extra, std::string_view last) {
    return sharp_fragment(extra, last, !frame_probe::sharp_off());
}

std::string sharp_fragment(std::string_view extra, std::string_view last, bool snap) {
    std::string s = R"(#version 100
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying vec2 uv;
varying lowp vec4 color;
uniform sampler2D Texture;
uniform vec2 TexSize;
uniform vec2 Scale;
)";
    s += extra;
    // Magnified texels keep crisp edges: the blend between neighbours is
    // narrowed to one screen pixel around the texel border.
    s += R"(vec2 sharp_uv(vec2 p) {
    vec2 size = max(TexSize, vec2(1.0));
    vec2 scale = max(Scale, vec2(1.0));
    vec2 t = p * size;
    vec2 c = floor(t - 0.5) + 0.5;
    vec2 f = clamp((t - c - 0.5) * scale + 0.5, 0.0, 1.0);
    return (c + f) / size;
}
vec4 sharp_texel(vec2 p) {
)";
    // Profiling can switch the snapping off; the choice is made per build.
    s += snap ? "    return texture2D(Texture, sharp_uv(p));\n" : "    return texture2D(Texture, p);\n";
    s += R"(}
void main() {
)";
    s += last;
    s += "}\n";
    return s;
}

std::optional<shell::MaterialId> blend_material(shell::Gpu& gpu, const BlendState& blend, std::string_view name) {
    return sharp_material(gpu, std::string(name), blend, "", PLAIN_LAST, {}, {}, std::string(name) + " material: ");
}

std::optional<shell::MaterialId> material(MaterialSlot slot) {
    shell::Gpu* gpu = sharp::gpu();
    if (!gpu) return std::nullopt;
    sharp::BuiltMaterial& b = MATERIAL_OF[size_t(slot)]->slot();
    if (!b.tried || b.gpu != gpu->instance()) b = {gpu->instance(), true, build(*gpu, slot)};
    return b.id;
}

void bind_silhouette_fog(shell::MaterialId m) {
    shell::Gpu* gpu = sharp::gpu();
    if (!gpu) return;
    auto& fog = FOG_WHITE.slot();
    if (!fog.second || fog.first != gpu->instance()) {
        const uint8_t white[4] = {255, 255, 255, 255};
        fog = {gpu->instance(), gpu->create_texture(1, 1, white, shell::Filter::Nearest)};
    }
    gpu->set_texture(m, "FogVis", *fog.second);
}

void ground_ring(const Texture& t, shell::Rect rect, shell::Color colour, float angle) {
    auto m = material(MaterialSlot::GROUND_RING);
    if (!m) return tex(t, rect, colour);
    sharp::gpu()->set_uniform(*m, "Rotation", angle);
    with_blend(m, true, [&] { tex(t, rect, colour); });
}

void shadow_only(const Texture& t, shell::Rect rect, shell::Rect source, float k) {
    auto m = material(MaterialSlot::SHADOW_ONLY);
    if (!m) return;
    sharp::gpu()->set_uniform(*m, "ShadowK", k);
    with_blend(m, true, [&] { tex_part(t, rect, source, {1, 1, 1, 1}); });
}

std::optional<std::array<uint8_t, 3>> ring_colour(int ring, int mode, uint64_t ms) {
    const int q = int((ms / 100) % 15);
    const int p = q <= 7 ? q + 8 : (15 - q) + 8;
    const int a = 24 * ring;
    const uint8_t bright = uint8_t(std::max(0, 16 * p - a)), half = uint8_t(std::max(0, 8 * p - a));
    std::array<uint8_t, 3> c;
    switch (std::min(std::max(mode, 0), 4)) {
        case 0: c = {0, half, bright}; break;
        case 1: c = {0, 0, bright}; break;
        case 2: c = {bright, half, 0}; break;
        case 3: c = {bright, 0, 0}; break;
        default: c = {0, bright, 0}; break;
    }
    if (c[0] == 0 && c[1] == 0 && c[2] == 0) return std::nullopt;
    return c;
}

void card_highlight(shell::Rect r, int mode, uint64_t ms) {
    const float t = r.w / 92;
    additive([&] {
        for (int i = 0; i < 8; ++i) {
            auto c = ring_colour(i, mode, ms);
            if (!c) continue;
            const shell::Color col{(*c)[0] / 255.0f, (*c)[1] / 255.0f, (*c)[2] / 255.0f, 1};
            const float v = t * float(i);
            outline({r.x + v, r.y + v, r.w - 2 * v, r.h - 2 * v}, t, col);
        }
    });
}

void filtered(bool smooth, shell::TextureId texture, float x, float y, shell::Color colour,
              const sharp::DrawParams& params) {
    if (!smooth) return sharp::draw(texture, x, y, colour, params);
    with_blend(material(MaterialSlot::SMOOTH_ALPHA), false, [&] { sharp::draw(texture, x, y, colour, params); });
}

}  // namespace ui::chrome
