#include "hub/holiday.hpp"

#include <chrono>
#include <system_error>

#include "platform/read_file.hpp"

namespace hub {

namespace {

namespace fs = std::filesystem;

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

class FolderHub final : public Hub {
public:
    explicit FolderHub(fs::path dir) : dir_(std::move(dir)) {}

    std::optional<Catalog> cached_catalog() const override {
        auto text = platform::read_file(dir_ / "catalog.json");
        if (!text) return std::nullopt;
        auto c = Catalog::parse(*text);
        if (!c) return std::nullopt;
        return std::move(*c);
    }
    std::optional<int64_t> cache_time() const override {
        std::error_code ec;
        const auto t = fs::last_write_time(dir_ / "catalog.json", ec);
        if (ec) return std::nullopt;
        const auto since = std::chrono::file_clock::to_sys(t).time_since_epoch();
        return std::chrono::duration_cast<std::chrono::seconds>(since).count();
    }
    bool installed(std::string_view mod) const override {
        std::error_code ec;
        return fs::is_directory(dir_ / "mods" / std::string(mod), ec);
    }
    base::Result<base::Unit, std::string> install(std::string_view mod, std::string_view) override {
        auto r = copy_prepared(dir_ / "prepared" / std::string(mod), dir_ / "mods" / std::string(mod));
        if (!r) return base::err(std::move(r).error());
        return base::Unit{};
    }
    bool update_available(std::string_view, const Catalog&, std::string_view) const override { return false; }
    base::Result<size_t, std::string> install_holiday(const HolidayRef&) override {
        return copy_prepared(dir_ / "prepared" / "holiday", dir_ / "holiday");
    }

private:
    fs::path dir_;
};

}  // namespace

std::unique_ptr<Hub> open_folder(const std::filesystem::path& dir) { return std::make_unique<FolderHub>(dir); }

std::filesystem::path holiday_sleigh_dir(const std::filesystem::path& dir) { return dir / "holiday" / "sleigh"; }

}  // namespace hub
