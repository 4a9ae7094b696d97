// The validators of a fetched document (its entity tag and last-modified
// stamp), which a conditional request sends back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace update {

struct Validators {
    std::optional<std::string> etag;
    std::optional<std::string> last_modified;

    bool any() const { return etag || last_modified; }
    bool operator==(const Validators&) const = default;
};

// 1 to 256 bytes, each printable ASCII: the only values sent or kept.
bool sane_validator(std::string_view v);
// Each value kept only if sane.
Validators sane(Validators v);

}  // namespace update
