// The save file: one bzip2 stream of a compact JSON document {game, map,
// meta} whose object keys are in byte order, with the map file a game was
// started from embedded as Base64; and the metadata of the running game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/result.hpp"
#include "core/platform/file_error.hpp"
#include "game/rules/playthrough/event.hpp"
#include "game/rules/save/error.hpp"
#include "game/rules/save/meta.hpp"

namespace rules::playthrough {
class Game;
}
namespace rules::world {
struct World;
}

namespace rules::save {

template <class T>
using SaveResult = base::Result<T, SaveError>;

using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// The most a save or its metadata may inflate to (the largest maps' games
// are a few megabytes); a larger stream is refused while it is read, so a
// small hostile file cannot take the memory.
inline constexpr std::size_t UNPACK_CAP = std::size_t{64} << 20;
inline constexpr int SAVE_LEVEL = 6;

std::uint64_t fnv1a(std::string_view bytes);
inline std::uint64_t fnv1a(const std::vector<std::uint8_t>& bytes) {
    return fnv1a(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

SaveResult<std::string> encode_json(const SaveMeta& meta, const playthrough::Game& g);
SaveResult<std::string> encode(const SaveMeta& meta, const playthrough::Game& g);
SaveResult<std::string> pack_with(std::string_view bytes, int level);
// The one bzip2 stream at the start of the bytes (anything after it is
// ignored), refused as Damaged beyond `cap` bytes.
SaveResult<std::string> unpack(std::string_view bytes, std::size_t cap = UNPACK_CAP);

// Standard Base64 with padding; the strict reader gives none on any fault.
std::string base64(std::string_view bytes);
std::optional<std::string> unbase64(std::string_view text);

// The reference of a map file and its bytes.
base::Result<std::pair<ScenarioRef, Bytes>, platform::FileError> of_map(const std::filesystem::path& path,
                                                                        std::string_view name);

SaveResult<SaveMeta> meta_of(const playthrough::Game& g, SaveKind kind, std::string_view name);
// The clock a save's time is read from: the one the save book shows, which
// a scripted run may pin to repeat exactly (none: the system clock).
void follow_clock(std::uint64_t (*now)());
// Seconds since 1970 by that clock, 0 before it.
std::uint64_t now_seconds();

// "building:7", "location:2", "army:300", "army:index:9"; empty for no foe.
std::string foe_id(const world::World& w, const std::optional<playthrough::Foe>& foe);
std::string autosave_foe(std::string_view name);
std::optional<std::string> campaign_of(const playthrough::Game& g);

std::optional<SaveMod> played_mod();
void set_played_mod(std::optional<SaveMod> m);

}  // namespace rules::save
