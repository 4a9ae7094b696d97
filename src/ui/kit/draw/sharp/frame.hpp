// The shader frame of the sharp sprites: three vertex shaders and a fragment
// shader assembled from a fixed header, the Scale declaration, the fog
// function, the caller's declarations, the texel snapping and the caller's
// body; and the builders every sharp material goes through.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "ui/shell/gpu.hpp"

namespace ui::sharp {

// What every sprite fragment shader starts with after its version line:
// the precision, the sprite varyings and the texture.
inline constexpr std::string_view FRAGMENT_START = R"(#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying highp vec2 uv;
varying lowp vec4 color;
uniform sampler2D Texture;
)";

// FogAt = normal.zw.
std::string fog_vertex();
// Scale = normal.xy and FogAt = normal.zw.
std::string scaled_vertex();
// FogAt = normal.zw and spos = position.xy (the pass's own pixels).
std::string windows_vertex();

// Scale as a uniform (fragment_fog) or as a varying (fragment_fog_scaled);
// `snap` false makes sharp_tex sample plainly.
std::string fragment_fog(std::string_view declarations, std::string_view body);
std::string fragment_fog_scaled(std::string_view declarations, std::string_view body);
std::string fragment_with(bool scale_varying, std::string_view declarations, std::string_view body, bool snap);

// Appends TexSize and Scale (vec2) to the uniforms and sets both to (1, 1).
base::Result<shell::MaterialId, std::string> material_in(shell::Gpu& gpu, std::string name, std::string vertex,
                                                         std::string fragment, std::optional<shell::BlendState> blend,
                                                         std::vector<shell::UniformDecl> uniforms,
                                                         std::vector<std::string> textures);
// Appends only TexSize (set to (1, 1)); the scaled vertex shader.
base::Result<shell::MaterialId, std::string> material_scaled_with(shell::Gpu& gpu, std::string name,
                                                                  std::string fragment,
                                                                  std::optional<shell::BlendState> blend,
                                                                  std::vector<shell::UniformDecl> uniforms,
                                                                  std::vector<std::string> textures);

}  // namespace ui::sharp
