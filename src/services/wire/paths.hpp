// The service paths.
#pragma once

#include <string>
#include <string_view>

namespace wire::paths {

// "/v1/saves/{id}", the id percent-encoded as one path segment (ids of
// lowercase hex stay as they are).
std::string save(std::string_view id);

}  // namespace wire::paths
