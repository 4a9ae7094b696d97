// The hub: where its catalog comes from (a fixed address, the configured
// mirrors, a local folder, the mock hub) and the folder it keeps its files
// in. A plain value: made afresh by whoever needs it, copied into jobs;
// everything else lives in the folder and is read again by each call.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/base/result.hpp"
#include "services/hub/catalog.hpp"
#include "services/hub/repair.hpp"

namespace hub {

struct Source {
    struct Address {
        std::string address;  // "https://...", no trailing "/"
        bool operator==(const Address&) const = default;
    };
    struct Mirrors {
        bool operator==(const Mirrors&) const = default;
    };
    struct Folder {
        std::filesystem::path folder;
        bool operator==(const Folder&) const = default;
    };
    struct Mock {
        bool operator==(const Mock&) const = default;
    };
    std::variant<Mirrors, Address, Folder, Mock> is;
    bool operator==(const Source&) const = default;

    // MORVEK_HUB, and whether MORVEK_SNAPSHOT is set.
    static Source from_env();
    static Source from_setting(std::optional<std::string_view> setting, bool snapshot);
    std::string label() const;
    // The key its catalog is cached under; none for a folder or the mock.
    std::optional<std::string> cache_key() const;
    bool remote() const { return cache_key().has_value(); }
};

// A remote base address or a local folder.
using Root = std::variant<std::string, std::filesystem::path>;
// A file name to its bytes, or a message.
using Fetcher = std::function<base::Result<std::string, std::string>(std::string_view)>;

// A fetched file, already checked against the catalog.
struct Got {
    struct Bytes {
        std::string bytes;
    };
    struct OnDisk {
        std::filesystem::path path;
    };
    std::variant<Bytes, OnDisk> is;
};
using Fetched = std::vector<std::pair<FileRef, Got>>;
// Given the destination path: success or a message.
using Check = std::function<base::Result<base::Unit, std::string>(const std::filesystem::path&)>;

inline constexpr std::uint64_t CATALOG_CAP = std::uint64_t(32) << 20;
// The catalog error of the mirrors in a build without the project's account.
inline constexpr std::string_view NOT_CONFIGURED = "the catalog is not configured in this build";

class Hub {
public:
    Hub() = default;
    Hub(Source source, std::filesystem::path dir) : source(std::move(source)), dir(std::move(dir)) {}
    virtual ~Hub() = default;

    Source source;
    std::filesystem::path dir;

    base::Result<Root, std::string> root() const;
    // Read whole, at most `cap` bytes from the network (a catalog's limit unless told).
    base::Result<std::string, std::string> fetch(std::string_view path, std::uint64_t cap = CATALOG_CAP) const;
    // At most `size` bytes (the catalog's) from the network; the label names
    // the file in the message of a longer body.
    base::Result<base::Unit, std::string> download(std::string_view path, const std::filesystem::path& dest,
                                                   std::uint64_t size, std::string_view label) const;
    Installed installed() const;
    base::Result<Catalog, std::string> catalog() const;
    // The live catalog, cached for the remote sources.
    base::Result<Catalog, std::string> fetch_catalog() const;
    virtual std::optional<Catalog> cached_catalog() const;
    // When the cache file was written, seconds since 1970.
    virtual std::optional<int64_t> cache_time() const;
    base::Result<std::vector<FileRef>, std::string> catalog_files(std::string_view id, std::string_view version,
                                                                  std::string_view lang) const;
    // The member's bytes of a wrapped file's archive fetched to dest.
    base::Result<std::string, std::string> wrapped_from(const FileRef& file, std::string_view address,
                                                        const std::filesystem::path& dest, bool direct) const;

    // The picture checked and kept in "previews"; its path.
    base::Result<std::filesystem::path, std::string> cache_preview(const FileRef& file) const;

    // The entry and what it requires; the ids in the order installed.
    base::Result<std::vector<std::string>, std::string> install(const Catalog& catalog, std::string_view id,
                                                                bool russian) const;
    base::Result<Fetched, std::string> fetch_files(std::string_view id, const std::vector<FileRef>& files,
                                                   const std::filesystem::path& downloads) const;
    base::Result<base::Unit, std::string> download_checked(const FileRef& file, const std::filesystem::path& dest,
                                                           const Check& check) const;
    static base::Result<std::vector<std::string>, std::string> write_mod(const std::filesystem::path& hub,
                                                                         std::string_view id, const Fetched& files);
    // false: nothing was damaged; true: the mod was fetched and written again.
    base::Result<bool, std::string> repair_mod(std::string_view id) const;
    MapRepair repair_maps() const;
    // Unless another installed entry needs it.
    base::Result<base::Unit, std::string> remove(const Catalog& catalog, std::string_view id) const;
    static base::Result<base::Unit, std::string> save_installed(const std::filesystem::path& hub,
                                                                const Installed& list);

    // What the holiday look asks: whether the mod is installed, its install
    // in a language ("ru" or "en"), whether the catalog's copy differs, and
    // the look's own files (how many were updated).
    virtual bool installed(std::string_view mod) const;
    virtual base::Result<base::Unit, std::string> install(std::string_view mod, std::string_view lang);
    virtual bool update_available(std::string_view mod, const Catalog& catalog, std::string_view lang) const;
    virtual base::Result<size_t, std::string> install_holiday(const HolidayRef& entry);
};

// The file records an installed entry came from: a mod's manifest sources,
// else the recorded ones; none when there are none.
std::optional<std::vector<FileRef>> installed_sources(const std::filesystem::path& hub, const Installed& list,
                                                      std::string_view id);

base::Result<Catalog, std::string> read_index(const Fetcher& fetch);
std::string resolve(std::string_view base, std::string_view path);
void rebase(Catalog& catalog, std::string_view base);
std::string pinned_base(std::string_view address, const std::optional<std::string>& status);
std::string mirrors_primary();
std::vector<std::string> file_addresses(const FileRef& file);
std::optional<Catalog> read_cache(const std::filesystem::path& hub, std::string_view key);
base::Result<base::Unit, std::string> write_cache(const std::filesystem::path& hub, std::string_view key,
                                                  const Catalog& catalog);

}  // namespace hub
