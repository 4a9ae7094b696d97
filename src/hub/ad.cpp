#include "hub/ad.hpp"

#include <cctype>
#include <system_error>

#include "editor/files.hpp"
#include "hub/guards.hpp"
#include "platform/read_file.hpp"
#include "text/ascii.hpp"

namespace hub {

namespace fs = std::filesystem;

std::string ad_picture_name(const AdRef& ad) {
    const size_t dot = ad.image.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : text::ascii::lower(ad.image.substr(dot + 1));
    bool plain = !ext.empty() && ext.size() <= 4;
    for (const char c : ext) plain = plain && std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 128;
    return "picture." + (plain ? ext : std::string("png"));
}

std::string ad_ini(const AdRef& ad) {
    return "url=" + ad.url + "\nimage=" + ad_picture_name(ad) + "\ncaption_ru=" + ad.caption_ru +
           "\ncaption_en=" + ad.caption_en + "\nversion=" + std::to_string(ad.version) + "\nsha256=" + ad.sha256 + "\n";
}

base::Result<bool, std::string> install_ad(const Hub& hub, const AdRef& ad, const fs::path& ads) {
    const fs::path folder = ads / ad.id;
    const std::string name = ad_picture_name(ad), ini = ad_ini(ad);
    if (auto old = platform::read_file(folder / "ad.ini"); old && *old == ini) return false;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return base::err("ads: " + ec.message());
    const fs::path part = folder / (name + ".part");
    auto got = hub.download(ad.image, part);
    if (got) got = check_sum(part, ad.size, ad.sha256, ad.image);
    if (!got) {
        fs::remove(part, ec);
        return base::err(std::move(got).error());
    }
    fs::rename(part, folder / name, ec);
    if (ec) return base::err("ads: " + ec.message());
    // One promo at a time: the folders of older ones go.
    std::vector<fs::path> older;
    for (fs::directory_iterator it(ads, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code dec;
        if (it->is_directory(dec) && it->path().filename() != ad.id) older.push_back(it->path());
    }
    for (const fs::path& p : older) fs::remove_all(p, ec);
    if (auto w = editor::files::write_atomically(folder / "ad.ini", {reinterpret_cast<const uint8_t*>(ini.data()), ini.size()});
        !w)
        return base::err("ads: " + w.error().text);
    return true;
}

}  // namespace hub
