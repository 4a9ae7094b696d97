// The studio's map fixtures (tests/data/studio): the packages parsed and
// compiled as the studio's fast build does, copies in a temporary folder for
// a workspace to change, and the constant tables.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "authoring/pack_tools/compile/compile.hpp"
#include "authoring/studio/workspace.hpp"
#include "core/toml/document.hpp"
#include "core/toml/number.hpp"
#include "packages/pack/files/files.hpp"
#include "packages/pack/load/package.hpp"
#include "support/temp_dir.hpp"

namespace studio_map_test {

inline std::filesystem::path data(const std::string& name) {
    return std::filesystem::path(MORVEK_TEST_DATA) / "studio" / name;
}

inline std::string read_all(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline pack::load::Package parsed(const std::filesystem::path& folder) {
    auto files = pack::files::Files::from_dir(folder);
    EXPECT_TRUE(files) << (files ? "" : files.error());
    return pack::load::Package::parse(std::move(files).value()).first;
}

inline const pack::load::Package& small() {
    static const pack::load::Package p = parsed(data("pkg_small"));
    return p;
}

inline pack_tools::compile::Compiled compiled(const pack::load::Package& p, const std::string& map) {
    static const pack_tools::compile::BaseTables base = pack_tools::compile::BaseTables::builtin();
    auto c = pack_tools::compile::compile_drawn(p, base, "en", map);
    EXPECT_TRUE(c) << (c ? "" : c.error().to_text());
    pack_tools::compile::keep_object_text(p, c.value(), map);
    return std::move(c).value();
}

inline const pack::map::MapFile& map_file(const std::string& map) { return *small().maps.at(map).map; }

// A fixture package copied to a folder of its own, opened as a workspace.
struct Copy {
    morvek_test::TempDir dir{"studio-map"};
    studio::Workspace ws;
    explicit Copy(const std::string& name) {
        std::filesystem::copy(data(name), dir.path(), std::filesystem::copy_options::recursive);
        auto opened = studio::Workspace::open(dir.path());
        EXPECT_TRUE(opened) << (opened ? "" : opened.error());
        ws = std::move(opened).value();
    }
    std::string text(const std::string& path) const { return ws.text_of(path).value(); }
};

// tables.toml, parsed once.
inline const toml_doc::Document& tables() {
    static const std::string text = read_all(data("tables.toml"));
    static const toml_doc::Document doc = std::move(toml_doc::parse(text)).value();
    return doc;
}

inline toml_doc::Value table(std::string_view key) { return tables().root().find(key).value(); }

inline std::int64_t int_of(toml_doc::Value v) { return *toml_doc::to_integer(v.literal())->as_i64(); }

inline std::vector<std::int64_t> ints_of(toml_doc::Value array) {
    std::vector<std::int64_t> out;
    for (const toml_doc::Value v : array.elements()) out.push_back(int_of(v));
    return out;
}

inline std::vector<std::pair<std::int64_t, std::int64_t>> cells_of(toml_doc::Value array) {
    std::vector<std::pair<std::int64_t, std::int64_t>> out;
    for (const toml_doc::Value v : array.elements()) {
        const auto xy = ints_of(v);
        out.emplace_back(xy.at(0), xy.at(1));
    }
    return out;
}

}  // namespace studio_map_test
