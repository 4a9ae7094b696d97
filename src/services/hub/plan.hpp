// The order an entry and everything it requires are installed in.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/base/result.hpp"
#include "services/hub/catalog.hpp"

namespace hub {

struct PlanError {
    enum class What { Missing, Cycle };
    What what;
    std::string id;  // the id the planning stopped at
    bool operator==(const PlanError&) const = default;
    // "<id>: not in the hub" or "<id>: mods need each other".
    std::string message() const;
};

// Requirements first, each once, before the first entry that needs it; an
// installed requirement is not planned again, the asked-for id always is.
base::Result<std::vector<std::string>, PlanError> plan_install(const Catalog& catalog, const Installed& installed,
                                                               std::string_view id);

// The other installed ids whose catalog entry requires the id, in id order.
std::vector<std::string> needed_by(const Catalog& catalog, const Installed& installed, std::string_view id);

}  // namespace hub
