// The Russian catalog as one map from English text to Russian text, built
// from the built-in files on the first Russian lookup and kept for the run.
#pragma once

#include <atomic>
#include <string_view>
#include <unordered_map>

namespace i18n::ru_catalog {

using Map = std::unordered_map<std::string_view, std::string_view>;

// Builds the map when this is the first need; views stay valid for the run.
const Map& ru();

namespace detail {
// Set once ru() has built the map (the tests see that English never does).
inline std::atomic<bool> BUILT{false};
}  // namespace detail

}  // namespace i18n::ru_catalog
