// The old-monitor effect's shader texts: the fragment shader of each
// quality, the glow's downsample and the uniforms the materials declare.
#pragma once

#include <string>
#include <vector>

#include "ui/kit/base/settings/choices.hpp"
#include "ui/shell/gpu.hpp"

namespace ui::crt_shader {

// The fragment shader of a quality: the CRT source with "#define QUALITY n"
// after its first line.
std::string fragment(crt::Quality q);
// The glow downsample's fragment shader: four diagonal taps averaged.
extern const char* const DOWNSAMPLE_FRAGMENT;
// The uniforms each CRT material declares.
std::vector<shell::UniformDecl> uniform_decls();

}  // namespace ui::crt_shader
