// A plain RGBA PNG file of one grey for the tests that read pictures.
#pragma once

#include <png.h>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace morvek_test {

inline bool write_png(const std::filesystem::path& path, uint32_t w, uint32_t h, uint8_t grey = 120) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = w;
    img.height = h;
    img.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> px(size_t(w) * h * 4, grey);
    return png_image_write_to_file(&img, path.c_str(), 0, px.data(), 0, nullptr) != 0;
}

}  // namespace morvek_test
