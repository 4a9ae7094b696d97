// The ground's GLSL ES 1.00 texts: the neighbours shader with its ten
// switches (a variant is the source with #define lines after its version
// line), the old fallback, the cache copy and the water cross-fade.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/shell/gpu.hpp"

namespace ui::terrain {

extern const std::string_view VERTEX_TEXT;
extern const std::string_view NEIGHBOURS_SOURCE;
extern const std::string_view OLD_SOURCE;
extern const std::string_view MAP_AT_TEXT;
extern const std::string_view SHARP_UV_TEXT;
extern const std::string_view HOLIDAY_TEXT;
extern const std::string_view COPY_TEXT;
extern const std::string_view CROSS_FADE_TEXT;

// The variant's fragment text from the ten key bytes.
std::string variant_text(const std::array<uint8_t, 10>& key);
std::string old_text();

// The 35 uniforms of the neighbours and old shaders.
std::vector<shell::UniformDecl> ground_uniforms();
inline const std::vector<std::string> NEIGHBOURS_SAMPLERS = {"Neighbours", "Atlas", "Water", "Flow",
                                                             "Noise",      "Bank",  "Paths", "SnowByCode"};
inline const std::vector<std::string> OLD_SAMPLERS = {"Cells", "Atlas", "Water", "SnowByCode"};

}  // namespace ui::terrain
