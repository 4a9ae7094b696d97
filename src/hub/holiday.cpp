#include "hub/holiday.hpp"

#include <chrono>
#include <cstdlib>
#include <system_error>

#include "platform/read_file.hpp"
#include "platform/write_file.hpp"
#include "record/record.hpp"

namespace hub {

inline const auto& describe(record::Of<HolidayRef>) {
    static const auto d = record::fields<HolidayRef>("HolidayRef", record::field("mod", &HolidayRef::mod));
    return d;
}
inline const auto& describe(record::Of<Catalog>) {
    static const auto d = record::fields<Catalog>("Catalog", record::field("holiday", &Catalog::holiday).or_default(),
                                                  record::field("saved_at", &Catalog::saved_at).or_default());
    return d;
}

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
        auto c = record::read<Catalog>(*text);
        if (!c) return std::nullopt;
        return *c;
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

Source Source::from_env() {
    if (std::getenv("MORVEK_SNAPSHOT")) return {Source::Kind::Mock, std::nullopt};
    if (const char* v = std::getenv("MORVEK_HUB"); v && *v) return {Source::Kind::Folder, fs::path(v)};
    return {Source::Kind::Folder, std::nullopt};
}

base::Result<Catalog, std::string> Hub::fetch_catalog(const Source& source, const fs::path& dir) {
    if (source.kind == Source::Kind::Mock) return Catalog{};
    const fs::path file = source.folder.value_or(dir) / "catalog.json";
    auto text = platform::read_file(file);
    if (!text) return base::err("the hub's catalog cannot be read: " + file.string() + ": " + text.error().text);
    auto catalog = record::read<Catalog>(*text);
    if (!catalog) return base::err("the hub's catalog is damaged: " + file.string());
    Catalog c = *catalog;
    if (source.folder) {
        c.saved_at = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (auto w = platform::replace_file(dir / "catalog.json", record::to_text(c)); !w)
            return base::err("the hub's cache cannot be written: " + w.error().text);
    }
    return c;
}

std::unique_ptr<Hub> open_folder(const std::filesystem::path& dir) { return std::make_unique<FolderHub>(dir); }

std::filesystem::path holiday_sleigh_dir(const std::filesystem::path& dir) { return dir / "holiday" / "sleigh"; }

}  // namespace hub
