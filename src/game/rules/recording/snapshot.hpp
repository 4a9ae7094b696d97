// Snapshots of a game in play (the bodies of replay keyframes and
// checkpoints) and the state hashes taken over their reduced forms.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/result.hpp"
#include "core/local/local.hpp"
#include "game/rules/recording/settings.hpp"
#include "game/rules/save/scenario_ref.hpp"

namespace qm::qmm {
struct Scenario;
}
namespace rules::content {
class Content;
}
namespace rules::playthrough {
class Game;
}
namespace rules::triggers {
struct Story;
}

namespace rules::recording::snapshot {

// The mode the game's JSON writer consults: 1 while the state hash is
// written, 2 while the recorded-state hash is, 3 otherwise.
inline constexpr uint8_t AT_REST = 3;
inline constinit local::Local<uint8_t> HASHING{[] { return AT_REST; }};

inline uint8_t hashing() { return HASHING.slot(); }

// Nothing when the game may be captured now, else why not.
std::optional<std::string> at_rest(const playthrough::Game& g);

struct Captured {
    std::string body;   // mode 0, uncompressed
    uint64_t hash = 0;  // the state hash of the same moment
};
base::Result<Captured, std::string> capture(const playthrough::Game& g);

// The body in mode 0 (stored), 1 (state hash) or 2 (recorded-state hash).
// The JSON writer cannot fail on a game, so the body is always given.
std::string body_json(const playthrough::Game& g, uint8_t mode);
uint64_t state_hash(const playthrough::Game& g);
uint64_t recorded_state_hash(const playthrough::Game& g);

uint64_t fnv1a(std::string_view bytes);

Settings settings_of(const playthrough::Game& g);

// The largest body a snapshot may decompress to.
inline constexpr size_t MAX_BODY = size_t{256} << 20;

struct Install {
    std::filesystem::path maps;
    std::shared_ptr<const content::Content> content;
};

// The package a package game was made from: a keyframe of that game is
// rebuilt around its map and plays its story again. `content` holds the
// package's units and items.
struct Package {
    save::PackRef origin;
    std::shared_ptr<const qm::qmm::Scenario> map;
    std::shared_ptr<const triggers::Story> story;
};
// The package of a game in play that keeps one.
std::optional<Package> package_of(const playthrough::Game& g);

// A stored body: the JSON compressed as one bzip2 stream.
struct Snapshot {
    std::string bytes;

    base::Result<playthrough::Game, std::string> restore(std::shared_ptr<const content::Content> content,
                                                         const std::optional<Install>& install,
                                                         const std::optional<std::string>& map,
                                                         const std::optional<Package>& package = std::nullopt) const;
};

// One bzip2 stream at a level, and its capped inverse.
base::Result<std::string, std::string> pack(std::string_view bytes, int level);
base::Result<std::string, std::string> unpack(std::string_view bytes, size_t cap);

}  // namespace rules::recording::snapshot
