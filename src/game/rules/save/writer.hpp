// Writing saves into a games folder: manual saves under a typed name,
// rotating quick and automatic saves (at once or on the "autosave" thread),
// the session save and one slot per map file. Every file goes through the
// one atomic replace and primes the metadata cache.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "game/rules/save/codec.hpp"
#include "game/rules/save/folders.hpp"

namespace rules::playthrough {
class Game;
}

namespace rules::save {

inline constexpr size_t QUICK_LIMIT = 5;
inline constexpr size_t AUTO_LIMIT = 30;
inline constexpr std::string_view QUICK_NAME = "Quick save";
inline constexpr std::string_view SESSION_NAME = "Last session";

SaveResult<fs::path> write(const fs::path& games, std::string_view name, bool automatic, const playthrough::Game& g);
SaveResult<fs::path> put(const fs::path& path, std::string_view name, const playthrough::Game& g);
SaveResult<fs::path> put_bytes(const fs::path& path, const SaveMeta& meta, std::string_view bytes);
SaveResult<fs::path> quick_save(const fs::path& games, const playthrough::Game& g);
// The quick save F9 loads: the newest readable one, unless a file of the
// quick saves' own form is newer and cannot be read; that one is named,
// with why.
struct QuickSave {
    fs::path path;
    std::optional<SaveError> unreadable;
};
std::optional<QuickSave> newest_quick_save(const fs::path& games);
SaveResult<fs::path> write_autosave(const fs::path& games, std::string_view name, const playthrough::Game& g,
                                    std::optional<std::string> foe);
SaveResult<fs::path> store_autosave(const fs::path& games, const SaveMeta& meta, std::string_view bytes, bool foe);
base::Status<SaveError> write_autosave_in_background(const fs::path& games, std::string_view name,
                                                     const playthrough::Game& g);
// Waits until the background autosave, if any, is written.
void finish_pending_writes();
SaveResult<std::pair<SaveMeta, std::string>> session_json(const playthrough::Game& g);
SaveResult<fs::path> write_session(const fs::path& games, const SaveMeta& meta, std::string_view json);
SaveResult<fs::path> write_map_slot(const fs::path& games, std::string_view name, const playthrough::Game& g);
SaveResult<fs::path> store_slot(const fs::path& games, std::string_view key, const SaveMeta& meta,
                                std::string_view bytes);

// The file name of a manual save: the slug, kept apart from the quick saves'
// "Quick_save-<n>" form.
std::string manual_file_name(std::string_view name);
// Whether a file name has the quick saves' form.
bool quick_form(std::string_view file_name);

}  // namespace rules::save
