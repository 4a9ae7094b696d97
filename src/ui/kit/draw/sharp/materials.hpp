// The six materials of the sharp frame: the sprite, lit sprite and windows
// materials (kept here), the two shadow materials and the copy material
// (built here, kept by their users). Each is built once per thread and GPU on
// first use; a failed build is logged once with its prefix and stays absent.
#pragma once

#include <cstdint>
#include <optional>

#include "core/local/local.hpp"
#include "ui/shell/gpu.hpp"

namespace ui::sharp {

struct BuiltMaterial {
    uint64_t gpu = 0;
    bool tried = false;
    std::optional<shell::MaterialId> id;
};

inline constinit local::Local<BuiltMaterial> DRAW_MATERIAL{[] { return BuiltMaterial(); }};
inline constinit local::Local<BuiltMaterial> LIT_MATERIAL{[] { return BuiltMaterial(); }};
inline constinit local::Local<BuiltMaterial> WINDOWS_MATERIAL{[] { return BuiltMaterial(); }};
inline constinit local::Local<BuiltMaterial> OPAQUE_MATERIAL{[] { return BuiltMaterial(); }};

std::optional<shell::MaterialId> sprite_material(shell::Gpu& gpu);
std::optional<shell::MaterialId> lit_material(shell::Gpu& gpu);
std::optional<shell::MaterialId> windows_material(shell::Gpu& gpu);
// The sprite material without blending: for opaque pictures in opaque
// colours it gives the same pixels at less cost.
std::optional<shell::MaterialId> opaque_material(shell::Gpu& gpu);

// Builders for the materials other parts keep in slots of their own.
std::optional<shell::MaterialId> build_shadow_coverage(shell::Gpu& gpu);
std::optional<shell::MaterialId> build_shadow_multiply(shell::Gpu& gpu);
std::optional<shell::MaterialId> build_copy(shell::Gpu& gpu);

// The bodies and declarations, for the text tests.
extern const char* const SPRITE_BODY;
extern const char* const LIT_DECLARATIONS;
extern const char* const LIT_BODY;
extern const char* const WINDOWS_DECLARATIONS;
extern const char* const WINDOWS_BODY;
extern const char* const SHADOW_COVERAGE_BODY;
extern const char* const SHADOW_MULTIPLY_BODY;
extern const char* const COPY_FRAGMENT;

// Builds through a slot: on the slot's GPU once, then the kept answer.
std::optional<shell::MaterialId> built(const local::Local<BuiltMaterial>& slot, shell::Gpu& gpu,
                                       std::optional<shell::MaterialId> (*build)(shell::Gpu&));

}  // namespace ui::sharp
