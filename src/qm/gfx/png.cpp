#include "qm/gfx/png.hpp"

#include <png.h>

namespace qm::gfx {

base::Result<std::string, std::string> encode_png(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba) {
    const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
    if (bytes == 0 || rgba.size() < bytes) return base::err(std::string("the picture has no pixels"));
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    std::string png;
    if (png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) {
        png.resize(size);
        if (!png_image_write_to_memory(&image, png.data(), &size, 0, rgba.data(), 0, nullptr)) png.clear();
        png.resize(size);
    }
    const std::string why = image.warning_or_error ? image.message : "the PNG encoder failed";
    png_image_free(&image);
    if (png.empty()) return base::err(why);
    return png;
}

}  // namespace qm::gfx
