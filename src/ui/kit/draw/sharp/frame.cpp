#include "ui/kit/draw/sharp/frame.hpp"

#include "core/frame_probe/frame_probe.hpp"

namespace ui::sharp {

namespace {

std::string vertex(std::string_view varyings, std::string_view assign) {
    std::string s = R"(#version 100
attribute vec3 position;
attribute vec2 texcoord;
attribute vec4 color0;
attribute vec4 normal;
uniform mat4 Model;
uniform mat4 Projection;
varying lowp vec4 color;
varying highp vec2 uv;
)";
    s += varyings;
    s += R"(void main() {
    gl_Position = Projection * Model * vec4(position, 1.0);
    color = color0 / 255.0;
    uv = texcoord;
)";
    s += assign;
    s += "}\n";
    return s;
}

// The visibility of the sprite's fog cell, truncated to 8 bits like its alpha.
constexpr const char* FOG = R"(uniform sampler2D FogVis;
varying highp vec2 FogAt;
float fog_vis() {
    if (FogAt.x <= 0.0) return 1.0;
    vec4 t = texture2D(FogVis, FogAt);
    float v = (floor(t.r * 255.0 + 0.5) * 256.0 + floor(t.g * 255.0 + 0.5)) / 65535.0;
    return floor(v * 255.0) / 255.0;
}
)";

// Between two texel centres the coordinate keeps to the nearer one except in
// a band 1/s texels wide round their edge: a magnified texel keeps a hard
// edge about one screen pixel wide under linear filtering.
constexpr const char* SHARP_UV = R"(vec2 sharp_uv(vec2 at, vec2 tex_size, vec2 scale) {
    vec2 ts = max(tex_size, vec2(1.0));
    vec2 s = max(scale, vec2(1.0));
    vec2 texel = at * ts;
    vec2 base = floor(texel - 0.5) + 0.5;
    vec2 f = texel - base;
    vec2 t = clamp((f - 0.5) * s + 0.5, 0.0, 1.0);
    return (base + t) / ts;
}
)";

}  // namespace

std::string fog_vertex() { return vertex("varying highp vec2 FogAt;\n", "    FogAt = normal.zw;\n"); }

std::string scaled_vertex() {
    return vertex("varying highp vec2 Scale;\nvarying highp vec2 FogAt;\n",
                  "    Scale = normal.xy;\n    FogAt = normal.zw;\n");
}

std::string windows_vertex() {
    return vertex("varying highp vec2 FogAt;\nvarying highp vec2 spos;\n",
                  "    FogAt = normal.zw;\n    spos = position.xy;\n");
}

std::string fragment_with(bool scale_varying, std::string_view declarations, std::string_view body, bool snap) {
    std::string s = "#version 100\n";
    s += FRAGMENT_START;
    s += "uniform vec2 TexSize;\n";
    s += scale_varying ? "varying highp vec2 Scale;" : "uniform vec2 Scale;";
    s += "\n";
    s += FOG;
    s += declarations;
    s += "\n";
    s += SHARP_UV;
    s += "vec4 sharp_tex(vec2 at) {\n";
    s += snap ? "    return texture2D(Texture, sharp_uv(at, TexSize, Scale));\n"
              : "    return texture2D(Texture, at);\n";
    s += "}\nvoid main() {\n";
    s += body;
    s += "\n}\n";
    return s;
}

std::string fragment_fog(std::string_view declarations, std::string_view body) {
    return fragment_with(false, declarations, body, !frame_probe::sharp_off());
}

std::string fragment_fog_scaled(std::string_view declarations, std::string_view body) {
    return fragment_with(true, declarations, body, !frame_probe::sharp_off());
}

base::Result<shell::MaterialId, std::string> material_in(shell::Gpu& gpu, std::string name, std::string vertex,
                                                         std::string fragment, std::optional<shell::BlendState> blend,
                                                         std::vector<shell::UniformDecl> uniforms,
                                                         std::vector<std::string> textures) {
    uniforms.push_back({"TexSize", shell::UniformType::Vec2});
    uniforms.push_back({"Scale", shell::UniformType::Vec2});
    auto m = gpu.create_material(
        {std::move(name), std::move(vertex), std::move(fragment), blend, std::move(uniforms), std::move(textures)});
    if (!m) return m;
    gpu.set_uniform(*m, "TexSize", shell::Vec2{1, 1});
    gpu.set_uniform(*m, "Scale", shell::Vec2{1, 1});
    return m;
}

base::Result<shell::MaterialId, std::string> material_scaled_with(shell::Gpu& gpu, std::string name,
                                                                  std::string fragment,
                                                                  std::optional<shell::BlendState> blend,
                                                                  std::vector<shell::UniformDecl> uniforms,
                                                                  std::vector<std::string> textures) {
    uniforms.push_back({"TexSize", shell::UniformType::Vec2});
    auto m = gpu.create_material(
        {std::move(name), scaled_vertex(), std::move(fragment), blend, std::move(uniforms), std::move(textures)});
    if (!m) return m;
    gpu.set_uniform(*m, "TexSize", shell::Vec2{1, 1});
    return m;
}

}  // namespace ui::sharp
