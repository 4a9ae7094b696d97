// A map.toml text read as the package loader reads it, for tests that want
// the record alone.
#pragma once

#include <memory>
#include <string_view>

#include "packages/pack/map/map.hpp"

namespace morvek_test {

inline pack::read::Read<pack::map::MapFile> read_map(std::string_view text) {
    std::shared_ptr<const toml_doc::Document> doc;
    return pack::map::read_map(text, doc);
}

}  // namespace morvek_test
