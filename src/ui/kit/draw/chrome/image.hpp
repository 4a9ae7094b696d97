// Decoded pictures of the adopted art folder and the textures made from them.
#pragma once

#include <optional>
#include <string_view>

#include "formats/qm/gfx/image.hpp"
#include "ui/kit/draw/chrome/chrome.hpp"

namespace ui::chrome {

// A fresh copy of the first picture of "Graphics/" + path, or nothing (a file
// that does not decode is logged); not cached.
std::optional<qm::gfx::Image> image(std::string_view path);

// The first picture of "Graphics/" + path under the root; failures are logged
// as "Quelmarch art: " + what + ": " + the error (a file not found only when
// asked).
std::optional<qm::gfx::Image> first_picture(const std::filesystem::path& root, std::string_view path,
                                            std::string_view what, bool log_not_found);

// A linear-filtered texture of the picture; none for a picture without pixels,
// wider or taller than 65,535, with fewer bytes than its size says, or
// without a GPU.
std::optional<Texture> make_texture(const qm::gfx::Image& picture);
std::optional<Texture> make_texture_on(shell::Gpu& gpu, const qm::gfx::Image& picture);

}  // namespace ui::chrome
