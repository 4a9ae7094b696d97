#include "hub/holiday.hpp"

#include <system_error>

namespace hub {

namespace fs = std::filesystem;

namespace {

// Copies the prepared folder over the target; how many files it copied.
base::Result<size_t, std::string> copy_prepared(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (!fs::is_directory(from, ec)) return base::err("the hub's folder has no " + from.filename().string());
    fs::create_directories(to, ec);
    size_t n = 0;
    for (const auto& e : fs::recursive_directory_iterator(from, ec)) {
        const fs::path target = to / fs::relative(e.path(), from, ec);
        if (e.is_directory()) fs::create_directories(target, ec);
        else if (fs::copy_file(e.path(), target, fs::copy_options::overwrite_existing, ec)) ++n;
        if (ec) return base::err(target.string() + ": " + ec.message());
    }
    if (ec) return base::err(from.string() + ": " + ec.message());
    return n;
}

}  // namespace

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

base::Result<size_t, std::string> Hub::install_holiday(const HolidayRef&) {
    return copy_prepared(dir / "prepared" / "holiday", dir / "holiday");
}

std::unique_ptr<Hub> open_folder(const std::filesystem::path& dir) {
    return std::make_unique<Hub>(Source::from_env(), dir);
}

std::filesystem::path holiday_sleigh_dir(const std::filesystem::path& dir) { return dir / "holiday" / "sleigh"; }

}  // namespace hub
