#include "services/hub/holiday.hpp"

#include <chrono>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "services/hub/guards.hpp"

namespace hub {

namespace fs = std::filesystem;

bool Hub::installed(std::string_view mod) const { return installed().has(mod); }

base::Result<base::Unit, std::string> Hub::install(std::string_view mod, std::string_view lang) {
    auto live = fetch_catalog();
    std::optional<Catalog> c;
    if (live) c = std::move(*live);
    else c = cached_catalog();
    if (!c) return base::err(std::move(live).error());
    auto r = install(*c, mod, lang == "ru");
    if (!r) return base::err(std::move(r).error());
    return base::Unit{};
}

base::Result<size_t, std::string> Hub::install_holiday(const HolidayRef& entry) {
    std::vector<std::pair<HolidayFile, fs::path>> files{
        {HolidayFile{"menu.ogg", entry.music, entry.size, entry.sha256, {}}, holiday_music_path(dir)}};
    if (entry.hover) files.emplace_back(*entry.hover, holiday_hover_path(dir));
    if (entry.sleigh)
        for (const HolidayFile& f : *entry.sleigh) files.emplace_back(f, holiday_sleigh_dir(dir) / f.name);
    size_t count = 0;
    for (const auto& [f, target] : files) {
        if (check_sum(target, f.size, f.sha256, f.path)) continue;
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
        if (ec) return base::err("holiday: " + ec.message());
        const fs::path part = target.string() + ".part";
        FileRef ref;
        ref.path = f.path;
        ref.name = f.name;
        ref.size = f.size;
        ref.sha256 = f.sha256;
        ref.mirrors = f.mirrors;
        // A plain reference: clang 14 cannot capture a structured binding.
        const HolidayFile& want = f;
        auto d = download_checked(ref, part,
                                  [&](const fs::path& p) { return check_sum(p, want.size, want.sha256, want.path); });
        if (!d) {
            fs::remove(part, ec);
            return base::err(std::move(d).error());
        }
        fs::rename(part, target, ec);
        if (ec) return base::err("holiday: " + ec.message());
        ++count;
        if (source.remote()) std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    return count;
}

std::unique_ptr<Hub> open_folder(const std::filesystem::path& dir) {
    return std::make_unique<Hub>(Source::from_env(), dir);
}

std::filesystem::path holiday_sleigh_dir(const std::filesystem::path& dir) { return dir / "holiday" / "sleigh"; }

}  // namespace hub
