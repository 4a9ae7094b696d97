// Stand-in for ui::chrome: image (pictures of the adopted install, with per-thread substitutes for tests) and k (window scale from the active shell's screen) are real; the window override and the display-scale cap are placeholders.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "local/local.hpp"
#include "qm/gfx/image.hpp"

namespace ui::chrome {

// Pictures that take the place of the install's (keyed by install-relative
// path); a test puts its sheets here.
inline constinit local::Local<std::map<std::string, qm::gfx::Image, std::less<>>> PICTURES{
    [] { return std::map<std::string, qm::gfx::Image, std::less<>>(); }};
// When set, k() answers this.
inline constinit local::Local<std::optional<float>> K_OVERRIDE{[] { return std::optional<float>(); }};

// The decoded picture at an install-relative path, or nothing (logged).
std::optional<qm::gfx::Image> image(std::string_view path);
// The window scale: min(width / 1024, height / 768) / 0.9375, at least 0.5.
float k();

}  // namespace ui::chrome
