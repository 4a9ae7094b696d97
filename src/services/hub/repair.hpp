// Installed entries mended from the files they came from, updates decided
// from the files' digests, and removal unless another entry needs them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/hub/catalog.hpp"

namespace hub {

struct MapRepair {
    std::vector<std::string> repaired;  // ids
    std::vector<std::string> failed;    // id + ": " + message
    bool operator==(const MapRepair&) const = default;
};

// Whether the installed files differ from those the catalog offers now.
bool entry_needs_update(const Entry& entry, std::string_view lang, const std::optional<std::vector<FileRef>>& sources);
bool update_available(const std::filesystem::path& hub, const Catalog& catalog, const Installed& list,
                      std::string_view id, std::string_view lang);

}  // namespace hub
