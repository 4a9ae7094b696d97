#include "ui/kit/draw/chrome/image.hpp"

#include "core/diag/log.hpp"
#include "ui/kit/draw/chrome/source.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"

namespace ui::chrome {

std::optional<qm::gfx::Image> first_picture(const std::filesystem::path& root, std::string_view path,
                                            std::string_view what, bool log_not_found) {
    PictureSource& src = source();
    auto file = src.find(root, "Graphics/" + std::string(path));
    if (!file) {
        if (log_not_found) diag::log("Quelmarch art: " + std::string(what) + ": " + file.error().text());
        return std::nullopt;
    }
    auto decoded = src.decode(*file);
    if (!decoded) {
        diag::log("Quelmarch art: " + std::string(what) + ": " + decoded.error().text());
        return std::nullopt;
    }
    if ((*decoded)->empty()) return std::nullopt;
    return (*decoded)->front();
}

std::optional<qm::gfx::Image> image(std::string_view path) {
    auto root = CHROME.with_borrow([](const std::optional<Chrome>& c) {
        return c ? std::optional<std::filesystem::path>(c->root) : std::nullopt;
    });
    if (!root) return std::nullopt;
    return first_picture(*root, path, path, false);
}

std::optional<Texture> make_texture(const qm::gfx::Image& p) {
    shell::Gpu* gpu = sharp::gpu();
    if (!gpu) return std::nullopt;
    return make_texture_on(*gpu, p);
}

std::optional<Texture> make_texture_on(shell::Gpu& gpu, const qm::gfx::Image& p) {
    if (p.width == 0 || p.height == 0 || p.width > 65535 || p.height > 65535) return std::nullopt;
    if (p.rgba.size() < size_t(p.width) * p.height * 4) return std::nullopt;
    const shell::TextureId id =
        gpu.create_texture(p.width, p.height, std::span<const uint8_t>(p.rgba.data(), size_t(p.width) * p.height * 4),
                           shell::Filter::Linear);
    if (id == 0) return std::nullopt;
    bool opaque = true;
    for (size_t i = 3; i < size_t(p.width) * p.height * 4 && opaque; i += 4) opaque = p.rgba[i] == 255;
    return Texture{id, p.width, p.height, opaque};
}

}  // namespace ui::chrome
