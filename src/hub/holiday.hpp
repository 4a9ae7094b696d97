// Stand-in for hub: a folder hub whose catalog is a checked "catalog.json" in its folder and whose installs copy prepared folders ("prepared/<mod>", "prepared/holiday"); the catalog download and its checks are missing.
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
#include "hub/catalog.hpp"

namespace hub {

class Hub {
public:
    virtual ~Hub() = default;
    virtual std::optional<Catalog> cached_catalog() const = 0;
    // When the cached catalog was saved, seconds since 1970.
    virtual std::optional<int64_t> cache_time() const { return std::nullopt; }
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
