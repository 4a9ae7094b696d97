// The map import window: adds source-game map files picked by the player to
// the install's maps folder, asks before replacing maps already there, and
// reports what was added; it also shows the refusal of a map that needs a
// mod. On a desktop the picker is a path typed into the window itself.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/local/local.hpp"
#include "formats/qm/install/map_import.hpp"
#include "ui/screens/new_game/scenario_entry.hpp"

namespace ui::map_import {

struct Notice {
    std::string title;
    std::vector<std::string> lines;
    bool operator==(const Notice&) const = default;
};
struct Replace {
    std::filesystem::path folder;
    std::vector<qm::install::map_import::Map> maps;
    std::vector<std::string> clashing;
    std::vector<std::string> extra;
};
using Modal = std::variant<Notice, Replace>;

inline constinit local::Local<local::Cell<std::optional<Modal>>> MODAL{
    [] { return local::Cell<std::optional<Modal>>(); }};
// The player asked to add maps; cleared every frame.
inline constinit local::Local<bool> REQUESTED{[] { return false; }};

// The typed-path picker: the maps folder it adds to, and the path typed so far.
struct Picker {
    std::filesystem::path folder;
    std::string path;
    std::optional<std::string> message;
};
inline constinit local::Local<local::Cell<std::optional<Picker>>> PICKER{
    [] { return local::Cell<std::optional<Picker>>(); }};

// The slot becomes a notice (the lines taken over), the previous window released.
void show_map_import_message(std::string_view title, std::vector<std::string> lines);

// True while a map import window or its picker shows.
bool open();

// Draws the window of this frame; the names of the maps just added, if any.
std::optional<std::vector<std::string>> modal();
// Takes the request of this frame: with an install folder it opens the
// picker. The names of maps written without a question (none here).
std::optional<std::vector<std::string>> tick(const std::optional<std::filesystem::path>& install,
                                             const rules::content::Content* content);
// The maps a typed path names: the file itself, or a folder's map files in
// name order; an error text when none can be read.
base::Result<std::vector<qm::install::map_import::Map>, std::string> read_picked(const std::filesystem::path& path);
// What the picker does with the maps: the Replace question when some clash
// with maps of the folder, else the maps written and the notice shown.
std::optional<std::vector<std::string>> add(const std::filesystem::path& folder,
                                            std::vector<qm::install::map_import::Map> maps);

// True when the map cannot be started for lacking units or items (the
// notice then shows).
bool refused(const ScenarioEntry& entry, const rules::content::Content* content);

}  // namespace ui::map_import
