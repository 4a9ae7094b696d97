// A small package folder for the workspace tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "packages/pack/terrain/terrain.hpp"
#include "support/temp_dir.hpp"

namespace studio_test {

inline void put(const std::filesystem::path& p, const std::string& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

inline std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A 50 x 50 picture of grass (code 6).
inline std::string grass_png(std::uint32_t w = 50, std::uint32_t h = 50) {
    pack::terrain::TerrainGrid grid{std::vector<std::uint8_t>(std::size_t(w) * h, 6), w, h};
    const auto bytes = pack::terrain::encode(grid, pack::terrain::Palette::defaults());
    return {bytes.begin(), bytes.end()};
}

struct Package {
    morvek_test::TempDir dir{"studio-pkg"};
    Package() {
        put(dir / "package.toml", "id = \"p\"\n");
        put(dir / "maps/main/map.toml", "title = \"Main\"\n\n[[army]]\nid = \"guards\"\ncell = [1, 2]\n");
        put(dir / "maps/main/terrain.png", grass_png());
        put(dir / "texts/en.toml", "a = \"b\"\n");
    }
    std::filesystem::path path() const { return dir.path(); }
};

}  // namespace studio_test
