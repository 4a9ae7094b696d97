// Stand-in for hub: a folder hub whose catalog is a "catalog.json" in its folder and whose installs copy prepared folders ("prepared/<mod>", "prepared/holiday"); the catalog download and its checks are missing.
// What the holiday look asks of the community hub: the catalog's holiday
// entry, the installed mods, the install of the Christmas mod and of the
// look's own files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace hub {

// The catalog's holiday entry: the Christmas mod.
struct HolidayRef {
    std::string mod;
    bool operator==(const HolidayRef&) const = default;
};

struct Catalog {
    std::optional<HolidayRef> holiday;
    // When the cached copy was saved, seconds since 1970.
    std::optional<int64_t> saved_at;
    bool operator==(const Catalog&) const = default;
};

// Where the catalog comes from: the mock hub under MORVEK_SNAPSHOT, else
// the folder MORVEK_HUB names, else the hub's own folder.
// Stand-in for hub: a catalog source is a local folder with a "catalog.json" (or the built-in mock for screenshots); fetching over the network is missing.
struct Source {
    enum class Kind { Mock, Folder };
    Kind kind = Kind::Folder;
    std::optional<std::filesystem::path> folder;
    static Source from_env();
};

class Hub {
public:
    virtual ~Hub() = default;
    // Reads the source's catalog and keeps it as the hub's cached copy in
    // `dir`; the catalog or why it could not be had.
    base::Result<Catalog, std::string> fetch_catalog(const Source& source, const std::filesystem::path& dir);
    virtual std::optional<Catalog> cached_catalog() const = 0;
    virtual bool installed(std::string_view mod) const = 0;
    // The mod's files in the language ("en" or "ru"), or the failure.
    virtual base::Result<base::Unit, std::string> install(std::string_view mod, std::string_view lang) = 0;
    // Whether the installed copy differs from the catalog's.
    virtual bool update_available(std::string_view mod, const Catalog& catalog, std::string_view lang) const = 0;
    // The look's files; how many were updated, or the failure.
    virtual base::Result<size_t, std::string> install_holiday(const HolidayRef& entry) = 0;
};

std::unique_ptr<Hub> open_folder(const std::filesystem::path& dir);

// The look's sleigh pictures: "holiday/sleigh" in the hub's folder.
std::filesystem::path holiday_sleigh_dir(const std::filesystem::path& dir);

// "holiday/hover.ogg": the bell that replaces the menu hover sound.
inline std::filesystem::path holiday_hover_path(const std::filesystem::path& hub) { return hub / "holiday" / "hover.ogg"; }
// "holiday/menu.ogg": the holiday menu music.
inline std::filesystem::path holiday_music_path(const std::filesystem::path& hub) { return hub / "holiday" / "menu.ogg"; }

}  // namespace hub
