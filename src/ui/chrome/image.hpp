// Stand-in for ui::chrome: image (pictures of the adopted install, with per-thread substitutes for tests) is real; the art caches are missing.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "local/local.hpp"
#include "qm/gfx/image.hpp"
#include "ui/chrome/scale.hpp"

namespace ui::chrome {

// Pictures that take the place of the install's (keyed by install-relative
// path); a test puts its sheets here.
inline constinit local::Local<std::map<std::string, qm::gfx::Image, std::less<>>> PICTURES{
    [] { return std::map<std::string, qm::gfx::Image, std::less<>>(); }};

// The decoded picture at an install-relative path, or nothing (logged).
std::optional<qm::gfx::Image> image(std::string_view path);

}  // namespace ui::chrome
