// Stand-in for ui::chrome: image (pictures of the adopted install, with per-thread substitutes for tests) is real; the art caches are missing.
#include "ui/chrome/image.hpp"

#include <algorithm>

#include "diag/log.hpp"
#include "qm/gfx/decode.hpp"
#include "ui/chrome/chrome.hpp"
#include "ui/shell/shell.hpp"

namespace ui::chrome {

std::optional<qm::gfx::Image> image(std::string_view path) {
    auto& pictures = PICTURES.slot();
    if (auto it = pictures.find(path); it != pictures.end()) return it->second;
    auto install = CHROME.with_borrow([](const std::optional<Chrome>& c) {
        return c ? std::optional<std::filesystem::path>(c->install) : std::nullopt;
    });
    if (!install) return std::nullopt;
    const std::filesystem::path file = *install / std::filesystem::path(std::string(path));
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return std::nullopt;
    auto decoded = qm::gfx::decode_file(file);
    if (!decoded || decoded->empty()) {
        diag::log("Quelmarch art: " + std::string(path) + ": " +
                  (decoded ? std::string("no picture") : decoded.error().text()));
        return std::nullopt;
    }
    return std::move(decoded->front());
}

}  // namespace ui::chrome
