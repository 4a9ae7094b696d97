// The shown map, cell geometry, hit-testing, locators and diagnostic marks
// on the fixture package.
#include <gtest/gtest.h>

#include "authoring/studio/geometry/geometry.hpp"
#include "authoring/studio/map/locate.hpp"
#include "authoring/studio/map/map_view.hpp"
#include "authoring/studio/map/marks.hpp"
#include "map_fixture.hpp"

namespace {

using namespace studio_map_test;
using studio::geometry::CellRect;
using studio::geometry::Footprint;
using studio::map::MapView;
using studio::map::Selection;

const std::string COAST = "maps/coast/map.toml";

TEST(StudioMapView, FixturePackagesReadCleanly) {
    for (const char* name : {"pkg_small", "pkg_de", "pkg_nomaps"}) {
        const auto p = parsed(data(name));
        EXPECT_FALSE(p.report.has_errors()) << name << ": " << p.report.to_text();
    }
    EXPECT_EQ(compiled(small(), "coast").scenario.header.width, 50u);
    EXPECT_EQ(compiled(small(), "inland").scenario.header.width, 100u);
}

TEST(StudioGeometry, FootprintRowsAndBrushSquaresFollowTheTables) {
    for (const toml_doc::Value c : table("footprint_rects").elements()) {
        const auto at = ints_of(c.find("at").value());
        std::vector<CellRect> want;
        for (const toml_doc::Value r : c.find("rects").value().elements()) {
            const auto v = ints_of(r);
            want.push_back(CellRect{int(v[0]), int(v[1]), int(v[2]), int(v[3])});
        }
        EXPECT_EQ(studio::geometry::footprint_rects(at[0], at[1], at[2], at[3]), want) << at[2] << "x" << at[3];
    }
    for (const toml_doc::Value c : table("brush").elements()) {
        const auto v = ints_of(c);
        EXPECT_EQ(CellRect::brush(v[0], v[1], std::uint32_t(v[2])),
                  (CellRect{int(v[3]), int(v[4]), int(v[5]), int(v[6])}))
            << "size " << v[2];
    }
    // Far cells clamp to 32 bits instead of wrapping round to small ones.
    const CellRect far = CellRect::brush(std::int64_t(1) << 40, -(std::int64_t(1) << 40), 3);
    EXPECT_EQ(far, (CellRect{INT32_MAX - 1, INT32_MIN, INT32_MAX, INT32_MIN + 1}));
}

TEST(StudioGeometry, ClipSpanningAndFootprints) {
    EXPECT_EQ(CellRect({-3, -3, 2, 2}).clip(2, 2), (CellRect{0, 0, 1, 1}));
    EXPECT_EQ(CellRect({-9, 0, -1, 1}).clip(2, 2), std::nullopt);
    EXPECT_EQ(CellRect({0, 0, 1, 1}).clip(0, 0), std::nullopt);
    EXPECT_EQ(CellRect::spanning(5, 1, 2, 7), (CellRect{2, 1, 5, 7}));
    const Footprint wide = Footprint::of(10, 10, 3, 2);
    EXPECT_EQ(wide.body, (CellRect{8, 9, 10, 10}));
    EXPECT_EQ(wide.extra, (CellRect{8, 8, 10, 8}));
    EXPECT_EQ(Footprint::of(10, 10, 2, 3), (Footprint{CellRect{9, 8, 10, 10}, std::nullopt}));
    EXPECT_EQ(Footprint::of(4, 4, 0, 0), (Footprint{CellRect{4, 4, 4, 4}, std::nullopt}));
}

TEST(StudioMapView, ChoosesTheMapOfTheFileInWork) {
    const struct {
        std::optional<std::string> path;
        std::optional<std::string> map;
    } cases[] = {{"maps/coast/map.toml", "coast"},
                 {"maps/inland/terrain.png", "inland"},
                 {"maps/coast/", "coast"},
                 {"maps//x", "coast"},
                 {"maps/nowhere/map.toml", "coast"},
                 {"texts/en.toml", "coast"},
                 {std::nullopt, "coast"}};
    for (const auto& c : cases) EXPECT_EQ(studio::map::choose_map(small(), c.path), c.map) << c.path.value_or("(none)");
    EXPECT_EQ(studio::map::choose_map(parsed(data("pkg_nomaps")), std::string("maps/coast/map.toml")), std::nullopt);
    EXPECT_EQ(studio::map::map_of_file("maps/a/b"), "a");
    EXPECT_EQ(studio::map::map_of_file("maps/a/"), std::nullopt);
    EXPECT_EQ(studio::map::map_of_file("maps/a"), std::nullopt);
    EXPECT_EQ(studio::map::map_ids(small()), (std::vector<std::string>{"coast", "inland"}));
}

TEST(StudioMapView, InstallDropsLateBuildsAndKeepsTheLastGoodMap) {
    MapView view;
    EXPECT_EQ(view.current(), nullptr);
    EXPECT_TRUE(view.install("coast", compiled(small(), "coast")).empty());
    EXPECT_FALSE(view.built);  // nothing shown yet: a late build
    EXPECT_TRUE(view.show("coast"));
    EXPECT_FALSE(view.show("coast"));
    EXPECT_TRUE(view.install("coast", compiled(small(), "coast")).empty());
    ASSERT_NE(view.current(), nullptr);
    const std::uint64_t first = view.current()->revision;

    pack::diag::Report failed;
    failed.push(pack::diag::Severity::Error, COAST, 3, "broken");
    EXPECT_TRUE(view.install("inland", failed).empty());  // another map's failure: dropped too
    EXPECT_TRUE(view.install("inland", compiled(small(), "inland")).empty());
    EXPECT_EQ(view.current()->map, "coast");
    EXPECT_EQ(view.current()->revision, first);

    const auto problems = view.install("coast", failed);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].message, "broken");
    ASSERT_NE(view.current(), nullptr);
    EXPECT_EQ(view.current()->revision, first);

    view.install("coast", compiled(small(), "coast"));
    const std::uint64_t second = view.current()->revision;
    EXPECT_GT(second, first);
    view.touch_terrain();
    EXPECT_GT(view.current()->revision, second);
    EXPECT_EQ(view.current()->objects_revision, view.objects_counter);

    // Switching maps hides the build of the old one.
    view.show("inland");
    EXPECT_EQ(view.current(), nullptr);
    const std::uint64_t touched = view.map_counter;
    view.install("inland", compiled(small(), "inland"));
    EXPECT_EQ(view.current()->map, "inland");
    EXPECT_EQ(view.current()->revision, touched + 1);  // never a number an earlier map had
}

TEST(StudioMapView, PatchesObjectsOnlyOfItsOwnText) {
    MapView view;
    view.show("coast");
    view.install("coast", compiled(small(), "coast"));
    const std::string text = view.current()->compiled.order.text;
    ASSERT_FALSE(text.empty());
    const auto before = view.current()->compiled.scenario.objects;
    const auto revision = view.current()->revision;
    const studio::edit::Edit del{
        studio::edit::Edit::Delete{studio::edit::Locator{COAST, studio::edit::Kind::Object, {}, 0}}};
    const studio::edit::Edit other{
        studio::edit::Edit::Delete{studio::edit::Locator{"maps/inland/map.toml", studio::edit::Kind::Object, {}, 0}}};
    const std::string after = studio::edit::apply_to_text(text, del).value();

    EXPECT_FALSE(view.patch_objects(text, after, {other}));
    EXPECT_FALSE(view.patch_objects(text + " ", after, {del}));
    EXPECT_EQ(view.current()->compiled.scenario.objects, before);
    EXPECT_EQ(view.current()->revision, revision);

    ASSERT_TRUE(view.patch_objects(text, after, {del}));
    EXPECT_EQ(view.current()->compiled.scenario.objects.size(), before.size() - 1);
    EXPECT_EQ(view.current()->compiled.order.text, after);
    EXPECT_GT(view.current()->revision, revision);
    EXPECT_EQ(view.current()->objects_revision, view.objects_counter);
    EXPECT_FALSE(view.patch_objects(text, after, {del}));  // the text moved on
}

TEST(StudioMapView, HitTakesArmiesThenBuildingsThenTheHero) {
    auto c = compiled(small(), "coast");
    const auto& file = map_file("coast");
    using S = Selection;
    EXPECT_EQ(studio::map::hit(c, file, 10, 10), (S{S::Army{"raiders"}}));      // over the castle
    EXPECT_EQ(studio::map::hit(c, file, 7, 7), (S{S::Building{"castle_1"}}));   // the castle's corner
    EXPECT_EQ(studio::map::hit(c, file, 19, 3), (S{S::Building{"market_1"}}));  // the wide one's extra row
    EXPECT_EQ(studio::map::hit(c, file, 19, 2), std::nullopt);
    EXPECT_EQ(studio::map::hit(c, file, 3, 12), (S{S::Building{"bridge_1"}}));  // the hero stands on it
    EXPECT_EQ(studio::map::hit(c, file, 40, 40), std::nullopt);

    c.names.buildings.erase("bridge_1");
    EXPECT_EQ(studio::map::hit(c, file, 3, 12), std::nullopt);  // unnamed: not even the hero
    c.names.armies.erase("raiders");
    EXPECT_EQ(studio::map::hit(c, file, 10, 10), std::nullopt);
    c.scenario.buildings.pop_back();  // the bridge gone
    EXPECT_EQ(studio::map::hit(c, file, 3, 12), (S{S::Hero{}}));
}

TEST(StudioMapView, OutlinesAndCells) {
    const auto c = compiled(small(), "coast");
    const auto& file = map_file("coast");
    using S = Selection;
    EXPECT_EQ(studio::map::outline_of(c, file, S{S::Building{"market_1"}}),
              (std::vector<CellRect>{{18, 3, 20, 3}, {18, 4, 20, 4}, {18, 5, 20, 5}}));
    EXPECT_EQ(studio::map::outline_of(c, file, S{S::Army{"guards"}}), (std::vector<CellRect>{{15, 15, 15, 15}}));
    EXPECT_EQ(studio::map::outline_of(c, file, S{S::Object{2}}), (std::vector<CellRect>{{12, 12, 12, 12}}));
    EXPECT_TRUE(studio::map::outline_of(c, file, S{S::Building{"nobody"}}).empty());
    EXPECT_TRUE(studio::map::outline_of(c, file, S{S::Point{9}}).empty());
    EXPECT_EQ(studio::map::cell_of(file, S{S::Point{1}}), (std::pair<std::int64_t, std::int64_t>{30, 30}));
    EXPECT_EQ(studio::map::centre_of(file, S{S::Hero{}}), (std::pair<float, float>{3.5f, 12.5f}));
    EXPECT_EQ(studio::map::cell_of(file, S{S::Army{"nobody"}}), std::nullopt);
    // 16 castle cells, 9 of the market, 1 of the bridge.
    EXPECT_EQ(studio::map::footprint_cells_of(c.scenario).size(), 26u);
}

TEST(StudioMapView, LocatorsRefuseStaleIndices) {
    Copy pkg("pkg_small");
    const auto& file = map_file("coast");
    using S = Selection;
    const auto point = studio::map::locator_now(pkg.ws, COAST, file, S{S::Point{0}});
    ASSERT_TRUE(point);
    EXPECT_EQ(point->id, "ford");
    EXPECT_EQ(studio::map::locator_of(COAST, file, S{S::Point{2}}), std::nullopt);
    EXPECT_TRUE(studio::map::locator_now(pkg.ws, COAST, file, S{S::Object{4}}));
    EXPECT_EQ(studio::map::locator_now(pkg.ws, COAST, file, S{S::Building{"castle_1"}})->id, "castle_1");

    const studio::edit::Locator first{COAST, studio::edit::Kind::Object, {}, 0};
    ASSERT_EQ(pkg.ws.apply(studio::edit::Edit{studio::edit::Edit::Delete{first}}), std::nullopt);
    EXPECT_EQ(studio::map::locator_now(pkg.ws, COAST, file, S{S::Object{0}}), std::nullopt);
    EXPECT_TRUE(studio::map::locator_now(pkg.ws, COAST, file, S{S::Point{0}}));  // points untouched
    EXPECT_EQ(studio::map::selection_of(studio::edit::Locator{COAST, studio::edit::Kind::Army, {}, 0}), std::nullopt);
    EXPECT_EQ(studio::map::selection_of(first), (S{S::Object{0}}));
}

TEST(StudioMapView, QuotedIdsAndMarks) {
    const struct {
        const char* message;
        std::optional<std::string> id;
    } quotes[] = {{"x overlaps building `mill` here", "mill"},
                  {"x overlaps building mill", std::nullopt},
                  {"x overlaps building `` here", std::nullopt},
                  {"x overlaps building `mill", "mill"},
                  {"nothing here", std::nullopt},
                  {"x overlaps building ", std::nullopt}};
    for (const auto& q : quotes)
        EXPECT_EQ(studio::map::quoted_after(q.message, "overlaps building "), q.id) << q.message;

    const std::string text = read_all(data("pkg_small/maps/coast/map.toml"));
    const auto spans = studio::edit::spans(COAST, text).value();
    using S = Selection;
    // Line 17 lies inside the castle's table.
    pack::diag::Diagnostic on_line{pack::diag::Severity::Warning, {}, COAST, 17, {}, "odd", {}};
    EXPECT_EQ(studio::map::targets(on_line, COAST, text, spans), (std::vector<S>{S{S::Building{"castle_1"}}}));
    pack::diag::Diagnostic elsewhere{pack::diag::Severity::Error,      {}, "triggers/coast.toml", 17, {},
                                     "a overlaps building `market_1`", {}};
    EXPECT_EQ(studio::map::targets(elsewhere, COAST, text, spans), (std::vector<S>{S{S::Building{"market_1"}}}));
    pack::diag::Diagnostic no_line{pack::diag::Severity::Error, {}, COAST, {}, {}, "army `guards` is lost", {}};
    EXPECT_EQ(studio::map::targets(no_line, COAST, text, spans), (std::vector<S>{S{S::Army{"guards"}}}));
    pack::diag::Diagnostic header_line{pack::diag::Severity::Error, {}, COAST, 1, {}, "top", {}};
    EXPECT_TRUE(studio::map::targets(header_line, COAST, text, spans).empty());

    const auto marks = studio::map::marks(COAST, text, spans, {on_line, elsewhere, on_line});
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_EQ(marks[1], (studio::map::Mark{S{S::Building{"market_1"}}, "a overlaps building `market_1`",
                                           pack::diag::Severity::Error}));
    EXPECT_EQ(marks[2].level, pack::diag::Severity::Warning);
}

}  // namespace
