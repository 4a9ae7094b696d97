// Pictures of the hub: the preview cache (checked by size, digest and PNG
// header before a picture takes its name), the program's own uncompressed
// PNG writer, and a map's scenario picture written as PNG.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "core/base/result.hpp"
#include "services/hub/catalog.hpp"

namespace hub {

inline constexpr std::uint32_t PREVIEW_WIDTH = 480;
inline constexpr std::uint32_t PREVIEW_HEIGHT = 270;
inline constexpr std::uint64_t PREVIEW_BYTES = std::uint64_t(4) << 20;

// "previews/<sha256 in lower case>.png" in the hub folder.
std::filesystem::path preview_path(const std::filesystem::path& hub, const FileRef& file);

// RGBA rows top to bottom, stored without compression.
std::string png_rgba(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgba);
void png_chunk(std::string& out, std::string_view type, std::string_view data);

// true: written; false: the map has no scenario picture; else the failure.
base::Result<bool, std::string> map_picture(const std::filesystem::path& map, const std::filesystem::path& png);

}  // namespace hub
