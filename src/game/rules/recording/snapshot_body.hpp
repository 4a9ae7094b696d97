// A snapshot's body read without its packing: what `Snapshot::restore` does
// once it has unpacked the bytes, for callers that hold the body itself.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "game/rules/recording/snapshot.hpp"

namespace rules::recording::snapshot {

base::Result<playthrough::Game, std::string> restore_body(std::string_view body,
                                                          std::shared_ptr<const content::Content> content,
                                                          const std::optional<Install>& install,
                                                          const std::optional<std::string>& map,
                                                          const std::optional<Package>& package = std::nullopt);

}  // namespace rules::recording::snapshot
