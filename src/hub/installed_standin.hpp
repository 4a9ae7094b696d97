// Stand-in for hub: the installed list is read from "installed.json" of the hub's folder, the cached catalog is only whether "catalog.json" lies there, and install records what it was asked; the hub's catalog and installs replace these.
// What the cloud asks of the hub: the installed entries, the cached
// catalog and installing one entry.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "base/result.hpp"
#include "record/record.hpp"

namespace hub {

enum class Kind : std::uint8_t { Map, Campaign, Mod };

struct InstalledEntry {
    std::string version;
    Kind kind = Kind::Map;
    bool operator==(const InstalledEntry&) const = default;
};

struct Installed {
    std::map<std::string, InstalledEntry> entries;
    bool operator==(const Installed&) const = default;
    bool has(std::string_view id) const { return entries.find(std::string(id)) != entries.end(); }
};

template <class = void>
const auto& describe(record::Of<Kind>) {
    static const auto d = record::enum_names<Kind>("Kind", {"map", "campaign", "mod"});
    return d;
}
template <class = void>
const auto& describe(record::Of<InstalledEntry>) {
    using record::field;
    static const auto d = record::fields<InstalledEntry>("InstalledEntry", field("version", &InstalledEntry::version),
                                                         field("kind", &InstalledEntry::kind))
                              .object_only();
    return d;
}
template <class = void>
const auto& describe(record::Of<Installed>) {
    static const auto d =
        record::fields<Installed>("Installed", record::field("entries", &Installed::entries).or_default())
            .object_only();
    return d;
}

// "installed.json" of the hub folder; empty when missing or unreadable.
Installed read_installed(const std::filesystem::path& hub);

struct Source {
    static Source from_env() { return {}; }
};

struct Catalog {};

class Hub {
public:
    Hub(Source source, std::filesystem::path dir) : source(source), dir(std::move(dir)) {}
    Source source;
    std::filesystem::path dir;

    std::optional<Catalog> cached_catalog() const;
    // Records the call; the ids in the order installed.
    base::Result<std::vector<std::string>, std::string> install(const Catalog& catalog, std::string_view id,
                                                                bool russian) const;
};

// The calls install recorded: (hub folder, id, russian).
std::vector<std::tuple<std::filesystem::path, std::string, bool>> install_calls();

}  // namespace hub
