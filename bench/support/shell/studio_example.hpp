// The studio benchmarks' package and tables: the example package with its
// map made larger and crowded, and a generated install's tables for its
// build (the example's units and item; the map needs no art).
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "formats/qm/install/install.hpp"
#include "formats/qm/install/synthetic.hpp"
#include "packages/pack/terrain/terrain.hpp"
#include "support/source_dir.hpp"
#include "ui/screens/studio/screen.hpp"

namespace morvek_bench {

// The example copied to `folder`, its map `side` cells square (every
// seventh cell marsh) with `objects` trees and stones appended.
inline void grown_example(const std::filesystem::path& folder, uint32_t side, uint32_t objects) {
    namespace fs = std::filesystem;
    fs::copy(fs::path(MORVEK_SOURCE_DIR) / "examples" / "packs" / "kamennyi-brod", folder, fs::copy_options::recursive);
    const fs::path map = folder / "maps" / "hello";
    pack::terrain::TerrainGrid grid{std::vector<uint8_t>(size_t(side) * side, 6), side, side};
    for (size_t i = 0; i < grid.codes.size(); ++i) grid.codes[i] = uint8_t(i % 7 == 0 ? 8 : 6);
    const std::vector<uint8_t> png = pack::terrain::encode(grid, pack::terrain::Palette::defaults());
    std::ofstream(map / "terrain.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    std::ofstream text(map / "map.toml", std::ios::app);
    for (uint32_t i = 0; i < objects; ++i)
        text << "\n[[object]]\nkind = \"" << (i % 3 ? "trees" : "stones") << "\"\ncell = [" << (i * 7919) % side << ", "
             << (i * 104729) % side << "]\n";
}

// The studio given a generated install (written under `folder`) and its
// tables, a build asked for; false when the install does not load.
inline bool give_generated_install(ui::studio::StudioScreen& studio, const std::filesystem::path& folder) {
    testtree::SyntheticInstall fake;
    fake.units = 12;
    fake.maps = 1;
    fake.winner_sword = true;
    fake.write_to(folder);
    auto install = qm::install::QmInstall::load(folder);
    if (!install) return false;
    const auto held = std::make_shared<const qm::install::QmInstall>(std::move(install).value());
    auto tables = std::make_shared<pack_tools::compile::BaseTables>();
    tables->units = held->units;
    tables->items = held->artefacts;
    tables->frame = [held](std::uint32_t unit) -> std::optional<std::uint64_t> {
        if (auto f = held->unit_picture_frame(static_cast<std::int32_t>(unit))) return *f;
        return std::nullopt;
    };
    studio.install = held;
    studio.tables = tables;
    studio.build_wanted = true;
    return true;
}

}  // namespace morvek_bench
