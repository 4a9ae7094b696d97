// The located and loaded source-game install: the folder it was read from,
// the rule tables, the map list, two play options and English texts for the
// Russian tables. Built whole by load; nothing changes it afterwards.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/qm/data/global_options.hpp"
#include "formats/qm/data/items.hpp"
#include "formats/qm/data/spells.hpp"
#include "formats/qm/data/units.hpp"
#include "formats/qm/text/english.hpp"
#include "formats/qm/error.hpp"
#include "formats/qm/text/ini.hpp"
#include "formats/qm/install/maps.hpp"
#include "formats/qm/install/mod_folders.hpp"

namespace qm::gfx {
struct Image;
struct ObjectSprites;
}  // namespace qm::gfx

namespace qm::install {

// Options of the source game's own settings file "Rus_Quelmarch.ini".
struct PlayOptions {
    bool full_sale_price = false;  // items sell for their full cost
    bool six_columns = true;       // battle rows of 6 columns, else 4
    bool improved_ai = false;      // the source game's own games fight with its improved AI

    static PlayOptions read(const std::filesystem::path& folder);
    static PlayOptions from_ini(const qm::text::ini::Ini& ini);

    bool operator==(const PlayOptions&) const = default;
};

struct QmInstall {
    std::filesystem::path folder;  // the install, or the active mod's game folder over it
    std::vector<qm::data::UnitDef> units;
    std::vector<std::pair<uint32_t, size_t>> unit_frames;  // sorted by unit id
    std::vector<qm::data::ArtefactDef> artefacts;
    std::vector<qm::data::SpellDef> spells;
    qm::data::GlobalOptions options;
    std::vector<MapEntry> maps;                            // sorted by name
    std::optional<qm::text::english::Dictionary> english;  // English texts for the Russian tables
    PlayOptions play;

    // Locates, checks and loads the install (or the active mod over it);
    // logs the outcome and records the last problem.
    static QmResult<QmInstall> from_env(const ModFolders& mods = {});
    // Reads one folder.
    static QmResult<QmInstall> load(const std::filesystem::path& folder);

    std::optional<size_t> unit_picture_frame(int32_t key) const;

    // The install's art, found with letter case ignored (formats/qm/gfx/install_art.hpp).
    QmResult<std::filesystem::path> file(const std::string& rel) const;
    QmResult<std::vector<qm::gfx::Image>> graphic(const std::string& rel) const;
    QmResult<qm::gfx::ObjectSprites> map_objects() const;
    QmResult<qm::gfx::Image> terrain_texture(uint8_t code) const;
    QmResult<std::vector<qm::gfx::Image>> water_frames() const;
    // The item's frame in the item icon sheet.
    std::optional<uint64_t> artefact_icon_frame(uint32_t id) const;
};

QmResult<qm::text::ini::Ini> read_ini(const std::filesystem::path& folder, std::string_view name);

// The bytes of a table file by name, from wherever the caller keeps them.
using TableReader = std::function<std::optional<std::string>(std::string_view name)>;
QmResult<std::pair<std::vector<qm::data::UnitDef>, std::vector<qm::data::ArtefactDef>>> read_tables(
    const std::filesystem::path& folder, const TableReader& reader);

// True for a build without the Hearthmend's rule changes.
bool drain_rule(const std::filesystem::path& folder, const qm::text::ini::Ini& global);

namespace detail {
// from_env with the game-file check given, so tests can check against a
// manifest of their own.
using GameFileGuard = std::function<std::optional<std::vector<std::string>>(const std::filesystem::path&)>;
QmResult<QmInstall> from_env_with(const GameFileGuard& guard, const ModFolders& mods = {});
}  // namespace detail

// Locates the install ahead of the first from_env; true when the install
// must be loaded on the "install-load" thread (the active mod waits for the
// picture conversion).
bool begin_load(const ModFolders& mods = {});

// The receiving end of the "install-load" thread: one result, then closed.
class Loading {
public:
    // The result once it has arrived; taken by the first call that sees it.
    std::optional<QmResult<QmInstall>> poll();
    // Whether the thread has sent (or can no longer send) its result.
    bool closed() const;

    struct Shared;
    explicit Loading(std::shared_ptr<Shared> s) : shared_(std::move(s)) {}

private:
    std::shared_ptr<Shared> shared_;
};

// Starts the "install-load" thread, which runs from_env and sends its result
// once; none when the thread cannot be started.
std::optional<Loading> spawn_load(ModFolders mods = {});

}  // namespace qm::install
