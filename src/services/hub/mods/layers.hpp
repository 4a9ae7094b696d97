// A mod plays from a prepared game folder of its own: the base game's
// files as hard links, the mods it requires and the mod itself copied over
// them in chain order (names matched ignoring case), reused while its stamp
// and contents stay what they were.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/result.hpp"
#include "services/hub/catalog.hpp"
#include "formats/qm/stored/stored.hpp"

namespace hub::mods {

inline constexpr std::uint32_t LAYOUT = 2;

// The mods under the chosen one, bottom first, the chosen mod last.
base::Result<std::vector<std::string>, std::string> layer_chain(const Installed& list, std::string_view id);

std::filesystem::path mod_game_dir(const std::filesystem::path& hub, std::string_view id);

// The prepared folder of the mod over the base folder, built or reused.
base::Result<std::filesystem::path, std::string> prepare_mod(const std::filesystem::path& hub,
                                                             const std::filesystem::path& base, std::string_view id);

// The prepared folder's fingerprint: the key and size of every file, the
// top-level stamp left out. (The base folder's, with each modification
// second too, is made inside prepare_mod, whose later checks reuse its walk.)
base::Result<std::string, std::string> game_fingerprint(const std::filesystem::path& folder);

// One layer: (path as it lies in the layer, its full path), in list order.
using BuildLayer = std::vector<std::pair<std::string, std::filesystem::path>>;
base::Result<base::Unit, std::string> build(const std::filesystem::path& base, const std::vector<BuildLayer>& layers,
                                            const std::filesystem::path& out);

// The name in the folder in any case or as its LZ4-stored picture, through
// the overlay's base when the folder lies in one.
std::optional<qm::stored::Stored> top_file(const std::filesystem::path& folder, std::string_view name);
// A top-level file as the layered game sees it.
std::optional<std::string> layer_bytes(const std::filesystem::path& hub, const std::filesystem::path& base,
                                       const std::vector<std::string>& chain, std::string_view name);

}  // namespace hub::mods
