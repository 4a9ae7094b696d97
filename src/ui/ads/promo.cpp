#include "ui/ads/promo.hpp"

#include <cstdlib>
#include <filesystem>

#include "hub/local_dir.hpp"
#include "platform/read_file.hpp"
#include "qm/text/ini.hpp"
#include "ui/chrome/image.hpp"
#include "ui/holiday/sleigh.hpp"

namespace ui::ads {

namespace {

std::optional<std::filesystem::path> ads_dir() {
    if (const char* v = std::getenv("MORVEK_ADS_DIR"); v && *v) return std::filesystem::path(v);
    if (const auto hub = hub::local_dir()) return *hub / "ads";
    return std::nullopt;
}

std::string value(const qm::text::ini::Section& s, std::string_view key) { return s.get_nonempty(key).value_or(""); }

}  // namespace

std::optional<Promo> find_promo() {
    const auto dir = ads_dir();
    if (!dir) return std::nullopt;
    const auto text = platform::read_file(*dir / "ad.ini");
    if (!text) return std::nullopt;
    const qm::text::ini::Ini ini = qm::text::ini::Ini::parse(*text);
    const qm::text::ini::Section* promo = ini.section("Promo");
    if (!promo) return std::nullopt;
    const auto& s = *promo;
    const std::string picture = value(s, "picture");
    // The picture lies in the ads folder itself: a plain file name only.
    if (picture.empty() || picture.find('/') != std::string::npos || picture.find('\\') != std::string::npos ||
        picture == "." || picture == "..")
        return std::nullopt;
    const auto image = holiday::read_png(*dir / picture);
    if (!image) return std::nullopt;
    const auto texture = chrome::make_texture(*image);
    if (!texture) return std::nullopt;
    return Promo{*texture, value(s, "caption_ru"), value(s, "caption_en"), value(s, "url"), value(s, "name")};
}

std::shared_ptr<const Promo> promo() {
    auto& slot = PROMO.slot();
    if (!slot) {
        auto found = find_promo();
        slot = found ? std::make_shared<const Promo>(std::move(*found)) : nullptr;
    }
    return *slot;
}

}  // namespace ui::ads
