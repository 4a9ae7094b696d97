// The editor's file layer: where the user's own maps live, how a typed name
// becomes a file name, where a save goes and what the user must confirm
// first, folder listings, and the atomic write every saved map goes through.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "core/base/result.hpp"
#include "core/platform/file_error.hpp"
#include "formats/qm/install/maps.hpp"

namespace editor::files {

// Why a save cannot go ahead yet. Invalid and NoFolder are final; the three
// questions are asked, and a yes comes back as the matching confirmation.
struct SaveBlock {
    enum class Kind : uint8_t { Invalid, NoFolder, IntoGame, ReplaceShipped, Replace };
    Kind kind = Kind::Invalid;
    std::string message;         // Invalid: the translated reason
    std::filesystem::path path;  // the questions: the target
    // The text shown to the user.
    std::string text() const;
    bool operator==(const SaveBlock&) const = default;
};

struct Confirmations {
    bool into_game = false;
    bool replace_in_game = false;
    bool replace = false;
};

// MORVEK_MAPS_DIR when set and not empty, else "maps" in the data folder;
// none without a data folder.
std::optional<std::filesystem::path> user_maps_dir();

// The typed name, trimmed, one map extension dropped, plus ".QMm".
base::Result<std::string, SaveBlock> file_name(std::string_view typed);

// folder/name, or else the first entry of the folder whose name matches
// regardless of letter case.
std::optional<std::filesystem::path> existing_case(const std::filesystem::path& folder, std::string_view name);

// The target of a save, or what must be confirmed (or cannot be) first.
base::Result<std::filesystem::path, SaveBlock> plan_save(std::string_view typed, bool into_game,
                                                         const std::optional<std::filesystem::path>& user_dir,
                                                         const std::optional<std::filesystem::path>& game_dir,
                                                         const std::optional<std::filesystem::path>& current,
                                                         Confirmations confirmations);

// By canonical paths when both resolve, else by the paths as given.
bool is_inside(const std::filesystem::path& path, const std::filesystem::path& folder);

// Makes the missing folders, then replaces the file atomically; a failure
// leaves the old file and no temporary sibling.
base::Status<platform::FileError> write_atomically(const std::filesystem::path& path, std::span<const uint8_t> bytes);

// The map files of a folder (any letter case of the extension), sorted by
// name byte by byte; an unreadable folder or entry is left out.
std::vector<qm::install::MapEntry> list_dir(const std::filesystem::path& folder);

}  // namespace editor::files
