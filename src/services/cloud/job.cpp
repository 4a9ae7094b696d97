#include "services/cloud/job.hpp"

#include "core/diag/secret.hpp"

namespace cloud {

std::string Job::text() const {
    static constexpr const char* NAMES[] = {"CreateAccount", "Link", "Redeem",  "DeleteAccount", "Sync",
                                            "Pull",          "Push", "Refresh", "Download"};
    std::string out = NAMES[tag()];
    if (const auto* d = std::get_if<Download>(&what)) out += "(" + diag::escaped(d->key) + ")";
    return out;
}

}  // namespace cloud
