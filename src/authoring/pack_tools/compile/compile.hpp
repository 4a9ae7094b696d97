// The package compiler: a package map with its units and items becomes the
// source game's own scenario and table rows, with the name maps its story
// resolves through. Every package row is a copy of a base row with the
// spec's values laid over it. The first problem of a map ends the compile;
// the unit and item passes report every failing spec at once.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/result.hpp"
#include "packages/pack/diag/report.hpp"
#include "packages/pack/load/package.hpp"
#include "packages/pack/resolve/resolve.hpp"
#include "packages/pack/terrain/terrain.hpp"
#include "formats/qm/data/items.hpp"
#include "formats/qm/data/units.hpp"
#include "formats/qm/qmm/scenario.hpp"

namespace pack_tools::compile {

using Ids = std::map<std::string, std::uint32_t, std::less<>>;

// Where package rows are copied from.
struct BaseTables {
    std::vector<qm::data::UnitDef> units;
    std::vector<qm::data::ArtefactDef> items;
    std::function<std::optional<std::uint64_t>(std::uint32_t)> frame;  // unit index -> picture frame

    // The built-in content's rows, each unit's frame 10 × its index, for
    // compiles without an install.
    static BaseTables builtin();
};

// The text context of one compile.
struct Texts {
    const pack::load::Package& package;
    std::string lang;

    // The key's text in the language, else in the first language by code
    // that has it.
    base::Result<std::string, std::string> get(std::string_view key) const;
};

struct ObjectOrder {
    std::string text;                     // the kept map.toml, for the studio's edits
    std::vector<std::uint32_t> position;  // per [[object]] table, its place in the drawing order
    bool sorted = false;                  // set for every package that is not an import
};

struct MapNames final : pack::resolve::Resolve {
    std::map<std::uint8_t, std::string> battles;
    Ids units;
    Ids items;
    std::map<std::string, std::uint8_t, std::less<>> armies;
    std::map<std::string, std::uint16_t, std::less<>> buildings;

    std::optional<std::uint32_t> unit(std::string_view name) const override;
    std::optional<std::uint32_t> item(std::string_view name) const override;
    std::optional<std::uint32_t> army(std::string_view name) const override;
    std::optional<std::uint32_t> building(std::string_view name) const override;
};

struct Compiled {
    qm::qmm::Scenario scenario;
    std::vector<qm::data::UnitDef> units;
    std::vector<qm::data::ArtefactDef> items;
    std::vector<std::pair<std::uint32_t, std::uint64_t>> unit_frames;
    ObjectOrder order;
    MapNames names;
};

template <class T>
using Compile = base::Result<T, pack::diag::Report>;

// A report of one error with no file and no line.
pack::diag::Report one_error(std::string message);
base::Err<pack::diag::Report> fail(std::string message);

// Package id -> 200 + list position; a repeated id keeps its first place.
Ids unit_ids(const pack::load::Package& package);
Ids item_ids(const pack::load::Package& package);

struct UnitRow {
    qm::data::UnitDef row;
    std::uint32_t root = 0;  // the base-game unit the chain starts from
};
base::Result<qm::data::ArtefactDef, std::string> item_def(const pack::load::Package& package, const Ids& ids,
                                                          const BaseTables& base, const Texts& texts,
                                                          std::string_view id, int depth);

// The unit a troop, recruit, leader or story reference names.
base::Result<std::uint32_t, std::string> unit_of(std::string_view text, const Ids& unit_ids);

// Each map's terrain.png decoded with its map's palette, by map id: the
// maps whose map.toml reads, whose palette holds and whose picture is there.
// The passes of one check all read the pictures from here.
using Terrains = std::map<std::string, pack::terrain::Decoded, std::less<>>;
Terrains decode_terrains(const pack::load::Package& package);

// With terrains, the map's picture is taken from there when it is listed.
Compile<Compiled> compile_map(const pack::load::Package& package, const BaseTables& base, std::string_view lang,
                              std::string_view map_id, const Terrains* terrains = nullptr);

// The studio's fast build: footprints are measured first.
Compile<Compiled> compile_drawn(const pack::load::Package& package, const BaseTables& base, std::string_view lang,
                                std::string_view map_id);

// Keeps the map's map.toml text beside the result, for the studio.
void keep_object_text(const pack::load::Package& package, Compiled& compiled, std::string_view map_id);

}  // namespace pack_tools::compile
