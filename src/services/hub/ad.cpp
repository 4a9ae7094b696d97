#include "services/hub/ad.hpp"

#include <cctype>
#include <system_error>

#include "authoring/editor/files.hpp"
#include "services/hub/guards.hpp"
#include "core/platform/read_file.hpp"
#include "core/search/unicode.hpp"
#include "core/text/ascii.hpp"

namespace hub {

namespace fs = std::filesystem;

std::string ad_picture_name(const AdRef& ad) {
    const size_t dot = ad.image.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : text::ascii::lower(ad.image.substr(dot + 1));
    bool plain = !ext.empty() && ext.size() <= 4;
    for (const char c : ext)
        plain = plain && std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 128;
    return "picture." + (plain ? ext : std::string("png"));
}

std::string ad_ini(const AdRef& ad) {
    return "url=" + ad.url + "\nimage=" + ad_picture_name(ad) + "\ncaption_ru=" + ad.caption_ru +
           "\ncaption_en=" + ad.caption_en + "\nversion=" + std::to_string(ad.version) + "\nsha256=" + ad.sha256 + "\n";
}

std::map<std::string, std::string> ad_ini_values(std::string_view text) {
    std::map<std::string, std::string> out;
    while (!text.empty()) {
        const size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        while (line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
        line = search::unicode::trim(line);
        if (line.empty() || line.front() == '#' || line.front() == ';') continue;
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        out[std::string(search::unicode::trim(line.substr(0, eq)))] =
            std::string(search::unicode::trim(line.substr(eq + 1)));
    }
    return out;
}

base::Result<bool, std::string> install_ad(const Hub& hub, const AdRef& ad, const fs::path& ads) {
    const fs::path folder = ads / ad.id;
    const std::string name = ad_picture_name(ad), ini = ad_ini(ad);
    if (auto old = platform::read_file(folder / "ad.ini"); old && *old == ini) return false;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return base::err("ads: " + ec.message());
    const fs::path part = folder / (name + ".part");
    auto got = hub.download(ad.image, part, ad.size, ad.image);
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
    if (auto w = editor::files::write_atomically(folder / "ad.ini",
                                                 {reinterpret_cast<const uint8_t*>(ini.data()), ini.size()});
        !w)
        return base::err("ads: " + w.error().text);
    return true;
}

}  // namespace hub
