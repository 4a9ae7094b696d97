// The install's map files: every "*.qmm" regular file of the maps folder,
// a mod's maps first, sorted by name.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "formats/qm/error.hpp"

namespace qm::qmm {
struct Scenario;
}

namespace qm::install {

struct MapEntry {
    std::string name;  // the file stem, lossy; empty when there is none
    std::filesystem::path path;

    QmResult<qm::qmm::Scenario> load() const;

    bool operator==(const MapEntry&) const = default;
};

QmResult<std::vector<MapEntry>> list_maps(const std::filesystem::path& folder);

// The name without surrounding white space and without a ".qmm" ending (any
// case) when something is left before it.
std::string_view map_stem(std::string_view name);

}  // namespace qm::install
