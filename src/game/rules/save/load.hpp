// Loading a saved game: the file is unpacked and parsed once, and the game
// read from it is rebuilt around the scenario the save names, checked
// against it and migrated from older versions.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "game/rules/playthrough/game.hpp"
#include "game/rules/save/codec.hpp"
#include "game/rules/save/open_package.hpp"

namespace rules::save {

// A loaded source-game install, for saves of its maps and packages.
struct Install {
    std::filesystem::path folder;
    std::shared_ptr<const content::Content> content;
    const OpenPackage* opened = nullptr;  // the package the caller has open
};

// The metadata alone: the rest of the document is skipped, not built. Both
// refuse a document inflating past `cap`.
SaveResult<SaveMeta> decode_meta(std::string_view file_bytes, std::size_t cap = UNPACK_CAP);
SaveResult<std::pair<SaveMeta, playthrough::Game>> decode(std::string_view file_bytes, std::size_t cap = UNPACK_CAP);
// The same over the document's text, once unpacked.
SaveResult<SaveMeta> decode_meta_text(const std::string& text);
SaveResult<std::pair<SaveMeta, playthrough::Game>> decode_text(const std::string& text);
SaveResult<playthrough::Game> restore(const SaveMeta& meta, playthrough::Game g,
                                      std::shared_ptr<const content::Content> content, const Install* install);
SaveResult<playthrough::Game> load(const std::filesystem::path& path, std::shared_ptr<const content::Content> content,
                                   const Install* install);

// Older saves kept spells in lists; they move onto the units' spell slots.
void migrate_spells(playthrough::Game& g);

}  // namespace rules::save
