#include "formats/qm/gfx/png.hpp"

#include <png.h>
#include <stb/stb_image.h>
#include <webp/decode.h>

#include <cstring>

#include "formats/qm/gfx/bmp.hpp"

namespace qm::gfx {

base::Result<std::string, std::string> encode_png(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba) {
    const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
    if (bytes == 0 || rgba.size() < bytes) return base::err(std::string("the picture has no pixels"));
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    // One pass into room for the largest PNG the picture can make: asking
    // the size first would compress it twice.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    std::string png(size, '\0');
    if (png_image_write_to_memory(&image, png.data(), &size, 0, rgba.data(), 0, nullptr)) png.resize(size);
    else png.clear();
    const std::string why = image.warning_or_error ? image.message : "the PNG encoder failed";
    png_image_free(&image);
    if (png.empty()) return base::err(why);
    return png;
}

std::optional<Image> decode_png(std::string_view bytes, uint32_t max_side) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (bytes.empty() || !png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) return std::nullopt;
    if (img.width == 0 || img.height == 0 || img.width > max_side || img.height > max_side) {
        png_image_free(&img);
        return std::nullopt;
    }
    img.format = PNG_FORMAT_RGBA;
    Image out;
    out.width = img.width;
    out.height = img.height;
    out.rgba.resize(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, out.rgba.data(), 0, nullptr)) {
        png_image_free(&img);
        return std::nullopt;
    }
    return out;
}

namespace {

// JPEG and GIF (its first frame) through stb_image, the size read from the
// header before any pixel is.
std::optional<Image> decode_stb(std::string_view bytes, uint32_t max_side) {
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) return std::nullopt;
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int size = static_cast<int>(bytes.size());
    int w = 0, h = 0, n = 0;
    if (!stbi_info_from_memory(data, size, &w, &h, &n) || w <= 0 || h <= 0 || uint32_t(w) > max_side ||
        uint32_t(h) > max_side)
        return std::nullopt;
    stbi_uc* pixels = stbi_load_from_memory(data, size, &w, &h, &n, 4);
    if (!pixels) return std::nullopt;
    std::optional<Image> out;
    if (w > 0 && h > 0 && uint32_t(w) <= max_side && uint32_t(h) <= max_side) {
        out = unset(uint32_t(w), uint32_t(h));
        std::memcpy(out->rgba.data(), pixels, out->rgba.size());
    }
    stbi_image_free(pixels);
    return out;
}

// A still WebP (lossy or lossless), the size read from its header first.
std::optional<Image> decode_webp(std::string_view bytes, uint32_t max_side) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    int w = 0, h = 0;
    if (!WebPGetInfo(data, bytes.size(), &w, &h) || w <= 0 || h <= 0 || uint32_t(w) > max_side ||
        uint32_t(h) > max_side)
        return std::nullopt;
    std::optional<Image> out = unset(uint32_t(w), uint32_t(h));
    if (!WebPDecodeRGBAInto(data, bytes.size(), out->rgba.data(), out->rgba.size(), w * 4)) return std::nullopt;
    return out;
}

}  // namespace

std::optional<Image> decode_picture(std::string_view bytes, uint32_t max_side) {
    if (bytes.starts_with("\x89PNG\r\n\x1a\n")) return decode_png(bytes, max_side);
    if (bytes.starts_with("BM")) {
        auto bmp = decode_bmp(bytes_of(bytes));
        if (!bmp || bmp->width == 0 || bmp->height == 0 || bmp->width > max_side || bmp->height > max_side)
            return std::nullopt;
        return std::move(*bmp);
    }
    if (bytes.starts_with("\xff\xd8\xff") || bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a"))
        return decode_stb(bytes, max_side);
    if (bytes.size() >= 12 && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP")
        return decode_webp(bytes, max_side);
    return std::nullopt;
}

}  // namespace qm::gfx
