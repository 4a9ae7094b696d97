// Stand-in for rules::save: the Demo and Map references are real; a package reference holds only its id.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "record/record.hpp"

namespace rules::save {

struct DemoRef {
    bool operator==(const DemoRef&) const = default;
};
struct MapRef {
    std::string name;
    std::uint64_t hash = 0;  // 64-bit FNV-1a of the file's bytes
    bool operator==(const MapRef&) const = default;
};
struct PackRef {
    std::string id;
    bool operator==(const PackRef&) const = default;
};

using ScenarioRef = std::variant<DemoRef, MapRef, PackRef>;

inline const auto& describe(record::Of<DemoRef>) {
    static const auto d = record::fields<DemoRef>("Demo");
    return d;
}
inline const auto& describe(record::Of<MapRef>) {
    using record::field;
    static const auto d = record::fields<MapRef>("Map", field("name", &MapRef::name), field("hash", &MapRef::hash));
    return d;
}
inline const auto& describe(record::Of<PackRef>) {
    static const auto d = record::fields<PackRef>("Pack", record::field("id", &PackRef::id));
    return d;
}
inline const auto& describe(record::Of<ScenarioRef>) {
    static const auto d = record::variant_names<ScenarioRef>("ScenarioRef", {"Demo", "Map", "Pack"});
    return d;
}

}  // namespace rules::save
