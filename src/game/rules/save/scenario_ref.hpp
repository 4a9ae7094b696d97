// What a play-through was started from: the built-in demo world, a
// source-game map file (its name in the install's map list and the FNV-1a
// hash of its bytes) or a package map. The game keeps it as its `origin`.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "core/record/record.hpp"

namespace rules::save {

struct DemoRef {
    bool operator==(const DemoRef&) const = default;
};
struct MapRef {
    std::string file;        // the map's name without its extension
    std::uint64_t hash = 0;  // 64-bit FNV-1a of the file's bytes
    bool operator==(const MapRef&) const = default;
};
struct PackRef {
    std::string id;
    std::string version;
    std::uint64_t hash = 0;
    std::string path;  // where the package lay: a load looks there first
    std::string map;
    bool operator==(const PackRef&) const = default;
};

using ScenarioRef = std::variant<DemoRef, MapRef, PackRef>;

template <class = void>
const auto& describe(record::Of<DemoRef>) {
    static const auto d = record::fields<DemoRef>("Demo");
    return d;
}
template <class = void>
const auto& describe(record::Of<MapRef>) {
    using record::field;
    static const auto d = record::fields<MapRef>("Map", field("file", &MapRef::file), field("hash", &MapRef::hash));
    return d;
}
template <class = void>
const auto& describe(record::Of<PackRef>) {
    using record::field;
    static const auto d = record::fields<PackRef>("Pack", field("id", &PackRef::id),
                                                  field("version", &PackRef::version), field("hash", &PackRef::hash),
                                                  field("path", &PackRef::path), field("map", &PackRef::map));
    return d;
}
template <class = void>
const auto& describe(record::Of<ScenarioRef>) {
    static const auto d = record::variant_names<ScenarioRef>("ScenarioRef", {"Demo", "Map", "Pack"});
    return d;
}

}  // namespace rules::save
