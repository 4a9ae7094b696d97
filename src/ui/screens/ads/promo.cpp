#include "ui/screens/ads/promo.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/budget/budget.hpp"
#include "core/diag/log.hpp"
#include "core/diag/thread.hpp"
#include "core/frame_probe/frame_probe.hpp"
#include "services/hub/ad.hpp"
#include "services/hub/local_dir.hpp"
#include "core/platform/folders.hpp"
#include "core/platform/read_file.hpp"
#include "formats/qm/install/locate.hpp"
#include "core/search/unicode.hpp"
#include "core/text/utf8.hpp"
#include "ui/kit/draw/chrome/image.hpp"
#include "ui/screens/hub_view/hub_view.hpp"
#include "ui/screens/launch/launch.hpp"

namespace ui::ads {

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> ads_dirs() {
    if (const char* v = std::getenv("MORVEK_ADS_DIR"); v && *v) return {fs::path(v)};
    std::vector<fs::path> out;
    if (const auto install = qm::install::locate()) out.push_back(*install / "ads");
    if (const auto app = platform::app_dir()) out.push_back(*app / "ads");
    std::error_code ec;
    if (const fs::path exe = fs::read_symlink("/proc/self/exe", ec); !ec) out.push_back(exe.parent_path() / "ads");
    return out;
}

std::optional<Promo> promo_in(const fs::path& folder) {
    const auto text = platform::read_file(folder / "ad.ini");
    if (!text) return std::nullopt;
    auto ini = hub::ad_ini_values(*text);
    // Only an https link is ever opened, so only such a promo is shown.
    const std::string& url = ini["url"];
    const std::string& image = ini["image"];
    if (!url.starts_with("https://")) return std::nullopt;
    if (image.empty() || image == ".." || image.find('/') != std::string::npos || image.find('\\') != std::string::npos)
        return std::nullopt;
    // Its format is told by its bytes, whatever its name says.
    const auto texture = hub_view::load_texture(folder / image);
    if (!texture) return std::nullopt;
    return Promo{*texture, ini["caption_ru"], ini["caption_en"], url, promo_name(folder.filename().string())};
}

}  // namespace

std::string promo_name(std::string_view folder) {
    const std::string lowered = search::unicode::lower(text::lossy_utf8(folder));
    std::string out;
    for (const char c : lowered) {
        if (out.size() == 32) break;
        if (c == ' ' || c == '_' || c == '-') out += '-';
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) out += c;
    }
    return out.empty() ? "ad" : out;
}

std::optional<Promo> find_promo() {
    for (const fs::path& dir : ads_dirs()) {
        std::error_code ec;
        std::vector<fs::path> folders;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code dec;
            if (it->is_directory(dec)) folders.push_back(it->path());
        }
        std::sort(folders.begin(), folders.end());
        for (const fs::path& f : folders)
            if (auto p = promo_in(f)) return p;
    }
    return std::nullopt;
}

std::shared_ptr<const Promo> promo() {
    auto& slot = PROMO.slot();
    if (!slot) {
        auto found = frame_probe::time(frame_probe::Stage::ad_load, [] { return find_promo(); });
        slot = found ? std::make_shared<const Promo>(std::move(*found)) : nullptr;
    }
    return *slot;
}

void sync_tick() {
    Sync state = std::exchange(SYNC.slot(), Sync(Finished{}));
    if (std::holds_alternative<Waiting>(state)) {
        const auto got = launch::CATALOG.get();
        if (!got) {
            SYNC.slot() = Waiting{};
            return;
        }
        if (!*got) {
            diag::log("ads: no catalog this launch: " + got->error());
            return;
        }
        const auto hub_dir = hub::local_dir();
        const auto app = platform::app_dir();
        if (!(*got)->ad || !hub_dir || !app) return;
        auto promise = std::make_shared<std::promise<base::Result<bool, std::string>>>();
        auto rx = std::make_shared<std::future<base::Result<bool, std::string>>>(promise->get_future());
        try {
            diag::spawn("ad-copy", [promise, h = hub::Hub(hub::Source::from_env(), *hub_dir), ad = *(*got)->ad,
                                    ads = *app / "ads"] {
                promise->set_value(hub::install_ad(h, ad, ads));
            }).detach();
        } catch (const std::system_error& e) {
            diag::log(std::string("ads: the copy cannot start: ") + e.what());
            return;
        }
        SYNC.slot() = Copying{rx};
        return;
    }
    if (auto* c = std::get_if<Copying>(&state)) {
        if (!budget::landed(*c->rx)) {
            SYNC.slot() = std::move(state);
            return;
        }
        try {
            const auto r = c->rx->get();
            if (!r) diag::log("ads: " + r.error());
            else if (*r) {
                diag::log("ads: the promo is updated from the catalog");
                PROMO.slot().reset();
            }
        } catch (const std::future_error&) {
            // The copy ended without a result.
        }
    }
}

}  // namespace ui::ads
