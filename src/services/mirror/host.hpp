// The kind of a download host and the copies of an address on the other
// site: the project's own server (only its paths under "/hub/"), the code
// host, or anything else, which is never paused nor copied.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/mirror/identity.hpp"

namespace mirror {

class Host {
public:
    enum Kind : std::uint8_t { Own, GitHub, Other };

    constexpr Host(Kind k) : kind_(k) {}
    constexpr operator Kind() const { return kind_; }

    static Host of(std::string_view address, const Identity& id = identity());
    // "own" or "github": the key of the kind's pause; empty for Other.
    std::string_view name() const;

private:
    Kind kind_;
};

// The host name of an address for log lines (not lower-cased).
std::string host_of(std::string_view address);

bool mirrored(std::string_view account, std::string_view repository, const Identity& id = identity());
std::optional<std::string> own_copy(std::string_view address, const Identity& id = identity());
std::optional<std::string> github_copy(std::string_view address, const Identity& id = identity());

// The address and its copy in the order to try.
std::vector<std::string> expand(std::string_view address, bool github_first, const Identity& id = identity());

}  // namespace mirror
