// The map effects' materials: each is built on first use in the thread and
// kept, also when the build failed; a failure is logged once with the
// material's own prefix and the effect then draws without it.
#pragma once

#include <optional>
#include <string>

#include "core/local/local.hpp"
#include "ui/kit/draw/sharp/materials.hpp"
#include "ui/shell/gpu.hpp"

namespace ui::effects {

// The sprite drawing's slot record: the GPU it was built on, tried, the material.
using MaterialSlot = sharp::BuiltMaterial;

// The slot's material on this GPU, built now when not tried yet.
std::optional<shell::MaterialId> material(local::Local<MaterialSlot>& slot, shell::Gpu& gpu,
                                          const shell::MaterialDesc& desc, const std::string& failure_prefix);

// The vertex shader the effects share: position through Model and Projection,
// `uv` and the vertex colour as `tint` (0..1).
extern const char* const VERTEX_TEXT;

// Multiplies the target by a flat colour (the day-and-night tint).
inline constinit local::Local<MaterialSlot> MULTIPLY{[] { return MaterialSlot(); }};
shell::MaterialDesc multiply_desc();
// A rectangle of the target multiplied by the colour; false without the material.
bool multiply_rect(shell::Gpu& gpu, const shell::Rect& rect, const std::array<float, 3>& rgb);

}  // namespace ui::effects
