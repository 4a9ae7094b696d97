#include "authoring/pack_tools/compile/objects.hpp"

#include <gtest/gtest.h>

#include "support/authoring/pack_tools/compile/fixture.hpp"

namespace {

using namespace morvek_test::pack_compile;

pack::map::ObjectSpec object(std::optional<std::string> kind, pack::map::Cell cell, std::optional<std::uint8_t> sprite,
                             const char* ext = nullptr) {
    pack::map::ObjectSpec o;
    o.kind = std::move(kind);
    o.cell = cell;
    o.sprite = sprite;
    if (ext) o.ext = table(ext);
    return o;
}

TEST(PackObjects, ObjectRecordsFromKindsOrRawClasses) {
    struct Case {
        pack::map::ObjectSpec spec;
        qm::qmm::MapObject record;
        const char* error;
    };
    const Case cases[] = {
        {object("trees", {3, 4}, std::nullopt), {3, 4, 0, 9}, ""},
        {object("trees", {3, 4}, 7), {3, 4, 7, 9}, ""},
        {object("dead_trees", {1, 2}, std::nullopt), {1, 2, 108, 10}, ""},
        {object("hills", {1, 2}, std::nullopt), {1, 2, 10, 1}, ""},
        {object("thicket", {0, 0}, 4), {0, 0, 4, 11}, ""},
        {object("lake", {1, 2}, std::nullopt), {}, "W: object kind `lake`"},
        {object(std::nullopt, {5, 6}, 3, "[qmm]\nclass = 12\n"), {5, 6, 3, 12}, ""},
        {object(std::nullopt, {5, 6}, 3, "[qmm]\nclass = 12\nsize = 2\n"),
         {},
         "W: object at (5, 6): unknown or missing ext.qmm field `size`"},
        {object(std::nullopt, {5, 6}, 3, "[qmm]\n"), {}, "W: object at (5, 6): unknown or missing ext.qmm field `?`"},
        {object(std::nullopt, {5, 6}, 3, "[qmm]\nclass = 256\n"),
         {},
         "W: ext.qmm field `class` is out of range (0..=255)"},
        {object(std::nullopt, {5, 6}, std::nullopt, "[qmm]\nclass = 2\n"),
         {},
         "W: object at (5, 6): a raw object needs a sprite"},
        {object(std::nullopt, {5, 6}, 3), {}, "W: object at (5, 6): a raw object needs `object.ext.qmm` (class)"},
        {object(std::nullopt, {5, 6}, 3, "other = 1\n"),
         {},
         "W: object at (5, 6): `object.ext.qmm` is missing its `qmm` table"},
        {object(std::nullopt, {5, 6}, 3, "qmm = 1\n"), {}, "W: object at (5, 6): `object.ext.qmm` is not a table"},
    };
    for (const Case& k : cases) {
        auto got = pack_tools::compile::object_of("W", k.spec);
        if (*k.error) {
            ASSERT_FALSE(got.ok());
            EXPECT_EQ(got.error().diagnostics.at(0).message, k.error);
            EXPECT_EQ(got.error().diagnostics.at(0).file, "");
        } else {
            ASSERT_TRUE(got.ok()) << got.error().to_text();
            EXPECT_EQ(*got, k.record);
        }
    }
}

TEST(PackObjects, DrawingOrderIsByRowThenColumnUnlessImported) {
    const std::vector<qm::qmm::MapObject> objects = {{5, 1, 0, 1}, {2, 3, 0, 2}, {1, 1, 0, 3}, {2, 3, 0, 4}};
    auto sorted = pack_tools::compile::order_objects(objects, true);
    EXPECT_EQ(sorted.position, (std::vector<std::uint32_t>{1, 2, 0, 3}));
    EXPECT_EQ(sorted.objects[0].object_class, 3);
    EXPECT_EQ(sorted.objects[2].object_class, 2);  // the two at (2, 3) keep their order
    EXPECT_EQ(sorted.objects[3].object_class, 4);
    auto kept = pack_tools::compile::order_objects(objects, false);
    EXPECT_EQ(kept.position, (std::vector<std::uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(kept.objects, objects);

    // Through a compile: sorted for an authored package, kept for an import.
    auto p = package();
    auto& m = *p.maps["small"].map;
    m.object = {placed(object("trees", {5, 1}, 1)), placed(object("trees", {2, 3}, 2)),
                placed(object("trees", {1, 1}, 3))};
    auto c = pack_tools::compile::compile_map(p, tables(), "en", "small");
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(c->order.position, (std::vector<std::uint32_t>{1, 2, 0}));
    EXPECT_TRUE(c->order.sorted);
    EXPECT_EQ(c->scenario.objects[0].sprite, 3);
    p.manifest = pack::manifest::Manifest{};
    p.manifest->imported_from = "old.qmm";
    c = pack_tools::compile::compile_map(p, tables(), "en", "small");
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(c->order.position, (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_FALSE(c->order.sorted);
    m.object.push_back(placed(object("lake", {1, 1}, std::nullopt)));
    EXPECT_EQ(pack_tools::compile::compile_map(p, tables(), "en", "small").error().diagnostics.at(0).message,
              "maps/small/map.toml: object kind `lake`");
}

TEST(PackObjects, BuildingWordsCodesAndFootprints) {
    struct Case {
        const char* word;
        std::optional<std::uint8_t> code;
        std::optional<std::array<std::uint32_t, 2>> footprint;
    };
    using F = std::array<std::uint32_t, 2>;
    const Case cases[] = {
        {"palace", 0, F{1, 1}},
        {"town", 1, F{9, 9}},
        {"village", 2, F{4, 4}},
        {"shipyard", 9, F{3, 4}},
        {"altar", 10, F{3, 3}},
        {"obelisk", 15, F{1, 1}},
        {"dungeon_entrance", 11, F{2, 2}},
        {"Town", std::nullopt, std::nullopt},
        {"tower", std::nullopt, std::nullopt},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(pack_tools::compile::building_code(k.word), k.code) << k.word;
        EXPECT_EQ(pack_tools::compile::default_footprint(k.word), k.footprint) << k.word;
    }
}

TEST(PackObjects, FragmentsHoldOnlyObjects) {
    auto two = pack_tools::compile::objects_of_fragment(
        "W",
        "[[object]]\nkind = \"trees\"\ncell = [3, 4]\n\n[[object]]\ncell = [1, 1]\nsprite = 2\next.qmm.class = 7\n");
    ASSERT_TRUE(two.ok()) << two.error();
    EXPECT_EQ(*two, (std::vector<qm::qmm::MapObject>{{3, 4, 0, 9}, {1, 1, 2, 7}}));
    EXPECT_TRUE(pack_tools::compile::objects_of_fragment("W", "")->empty());
    EXPECT_EQ(pack_tools::compile::objects_of_fragment("W", "[[object]]\nkind = \"lake\"\ncell = [1, 1]\n").error(),
              "an object the compile refuses");
    auto other = pack_tools::compile::objects_of_fragment("W", "building = 1\n");
    ASSERT_FALSE(other.ok());
    EXPECT_NE(other.error().find("building"), std::string::npos) << other.error();
    EXPECT_FALSE(pack_tools::compile::objects_of_fragment("W", "object = 1\nobject = 2\n").ok());
    EXPECT_FALSE(pack_tools::compile::objects_of_fragment("W", "[[object]]\ncell = [1]\n").ok());
}

}  // namespace
