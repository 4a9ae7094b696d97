// Placing palette items: fresh ids, name texts in the right file, one undo
// step each; and the fast object patch against a fresh compile.
#include <gtest/gtest.h>

#include <random>

#include "authoring/studio/brush/object_brush.hpp"
#include "authoring/studio/map/map_view.hpp"
#include "authoring/studio/objects/apply.hpp"
#include "authoring/studio/place/place.hpp"
#include "core/i18n/lang.hpp"
#include "map_fixture.hpp"
#include "support/packages/pack/map/read_map.hpp"

namespace {

using namespace studio_map_test;
using studio::place::Item;

const std::string INLAND = "maps/inland/map.toml";

// The text under a dotted key of a texts file, read back by the TOML reader.
std::optional<std::string> text_at(const std::string& file, const std::vector<std::string>& key) {
    auto doc = toml_doc::parse(file);
    if (!doc) return std::nullopt;
    toml_doc::Value v = doc.value().root();
    for (const std::string& part : key) {
        const toml_doc::Key k = v.find(part);
        if (!k) return std::nullopt;
        v = k.value();
    }
    if (v.kind() != toml_doc::Kind::String) return std::nullopt;
    return std::string(v.text());
}

TEST(StudioPlace, EntryTextsAreExact) {
    EXPECT_EQ(
        studio::place::fragment("m1", Item{Item::Building{"castle"}, 3, 4}, std::string("castle_1")),
        "[[building]]\nid = \"castle_1\"\ntype = \"castle\"\nname = \"m1.building.castle_1.name\"\ncell = [3, 4]\n"
        "faction = \"neighbour\"\n");
    EXPECT_EQ(
        studio::place::fragment("m1", Item{Item::Army{"feudal"}, 0, 4294967295u}, std::string("army_2")),
        "[[army]]\nid = \"army_2\"\nname = \"m1.army.army_2.name\"\ncell = [0, 4294967295]\nfaction = \"neighbour\"\n"
        "model = \"feudal\"\ntroops = [{ unit = \"qm:militiaman\", level = 1, count = 3 }]\n");
    EXPECT_EQ(studio::place::fragment("m1", Item{Item::Point{}, 7, 8}, std::nullopt),
              "[[point]]\ncell = [7, 8]\nradius = 3\nactive = true\n");
    EXPECT_EQ(studio::place::fragment("m1", Item{Item::Object{"trees"}, 7, 8}, std::nullopt),
              "[[object]]\nkind = \"trees\"\ncell = [7, 8]\n");
    EXPECT_EQ(studio::place::fragment("m1", Item{Item::Building{"castle"}, 3, 4}, std::nullopt).substr(0, 20),
              "[[building]]\nid = \"\"");

    // Outside text reads back unchanged: the map id and the id go through the encoder.
    const std::string odd = "x\"y\nz", map = "m\"1";
    auto doc = toml_doc::parse(studio::place::fragment(map, Item{Item::Building{"ca\"stle"}, 3, 4}, odd));
    ASSERT_TRUE(doc);
    for (const toml_doc::Value b : doc.value().root().find("building").value().elements()) {
        EXPECT_EQ(b.find("id").value().text(), odd);
        EXPECT_EQ(b.find("type").value().text(), "ca\"stle");
        EXPECT_EQ(b.find("name").value().text(), map + ".building." + odd + ".name");
    }
}

TEST(StudioPlace, UniqueIdsTakeTheFirstFreeNumber) {
    EXPECT_EQ(studio::place::unique_id("castle", {}), "castle_1");
    EXPECT_EQ(studio::place::unique_id("castle", {"castle_1", "castle_3"}), "castle_2");
    EXPECT_EQ(studio::place::unique_id("castle", {"castle_2", "castle"}), "castle_1");
}

TEST(StudioPlace, BuildingsGetFreshIdsAndNamesInOneStep) {
    Copy pkg("pkg_small");
    const std::string texts = pkg.text("texts/en.toml"), map = pkg.text(INLAND);
    const auto steps = pkg.ws.history.undo.size();
    EXPECT_EQ(pkg.ws.place("inland", Item{Item::Building{"market"}, 30, 20}).value(), "market_1");
    EXPECT_EQ(pkg.ws.history.undo.size(), steps + 1);
    EXPECT_EQ(pkg.ws.history.undo.back().label, "add building market_1");
    EXPECT_EQ(text_at(pkg.text("texts/en.toml"), {"inland", "building", "market_1", "name"}), "market_1");
    EXPECT_EQ(pkg.text("texts/ru.toml"), read_all(data("pkg_small/texts/ru.toml")));
    const auto rows = studio::edit::spans(INLAND, pkg.text(INLAND)).value();
    EXPECT_EQ(rows[2].first.id, "market_1");  // after the last building

    ASSERT_EQ(pkg.ws.apply(studio::edit::Edit{studio::edit::Edit::Add{
                  studio::edit::Locator{INLAND, studio::edit::Kind::Building, {}, 0},
                  studio::place::fragment("inland", Item{Item::Building{"market"}, 5, 5}, std::string("market_3"))}}),
              std::nullopt);
    EXPECT_EQ(pkg.ws.place("inland", Item{Item::Building{"market"}, 9, 9}).value(), "market_2");

    for (int i = 0; i < 3; ++i) ASSERT_TRUE(pkg.ws.undo());
    EXPECT_EQ(pkg.text("texts/en.toml"), texts);
    EXPECT_EQ(pkg.text(INLAND), map);
}

TEST(StudioPlace, NamesGoToTheInterfaceLanguageOrTheFirstTextsFile) {
    {
        Copy pkg("pkg_small");
        i18n::set_override(i18n::Lang::Russian);
        const auto id = pkg.ws.place("coast", Item{Item::Army{"feudal"}, 5, 5});
        i18n::set_override(std::nullopt);
        EXPECT_EQ(id.value(), "army_1");
        EXPECT_EQ(text_at(pkg.text("texts/ru.toml"), {"coast", "army", "army_1", "name"}), "army_1");
        EXPECT_EQ(text_at(pkg.text("texts/en.toml"), {"coast", "army", "army_1", "name"}), std::nullopt);
    }
    {
        Copy pkg("pkg_de");
        EXPECT_EQ(pkg.ws.place("field", Item{Item::Army{"feudal"}, 5, 5}).value(), "army_1");
        EXPECT_EQ(text_at(pkg.text("texts/de.toml"), {"field", "army", "army_1", "name"}), "army_1");
        EXPECT_FALSE(pkg.ws.text_of("texts/en.toml"));
    }
}

TEST(StudioPlace, AMissingTextsFileIsMadeInTheSameStep) {
    Copy pkg("pkg_small");
    std::filesystem::remove_all(pkg.dir / "texts");
    ASSERT_EQ(pkg.ws.refresh_entries(), std::nullopt);
    const auto steps = pkg.ws.history.undo.size();
    EXPECT_EQ(pkg.ws.place("coast", Item{Item::Army{"feudal"}, 5, 5}).value(), "army_1");
    EXPECT_EQ(pkg.ws.history.undo.size(), steps + 1);
    EXPECT_EQ(pkg.ws.history.undo.back().label, "add army army_1");
    EXPECT_EQ(text_at(pkg.text("texts/en.toml"), {"coast", "army", "army_1", "name"}), "army_1");
    ASSERT_TRUE(pkg.ws.undo());
    EXPECT_EQ(pkg.text("texts/en.toml"), "");
    EXPECT_EQ(pkg.text("maps/coast/map.toml"), read_all(data("pkg_small/maps/coast/map.toml")));
}

TEST(StudioPlace, PointsAndObjectsGetNoIdAndRefusalsChangeNothing) {
    Copy pkg("pkg_small");
    const std::string texts = pkg.text("texts/en.toml");
    EXPECT_EQ(pkg.ws.place("inland", Item{Item::Point{}, 1, 2}).value(), std::nullopt);
    EXPECT_EQ(pkg.ws.history.undo.back().label, "add point ");
    EXPECT_EQ(pkg.ws.place("inland", Item{Item::Object{"trees"}, 1, 2}).value(), std::nullopt);
    EXPECT_EQ(pkg.ws.history.undo.back().label, "add object ");
    EXPECT_EQ(pkg.text("texts/en.toml"), texts);
    EXPECT_EQ(studio::brush::object_rows(pkg.text(INLAND)).back(), (studio::brush::ObjectRow{2, "trees", {1, 2}, {}}));

    const auto steps = pkg.ws.history.undo.size();
    EXPECT_FALSE(pkg.ws.place("nowhere", Item{Item::Building{"castle"}, 1, 1}));
    ASSERT_EQ(pkg.ws.set_texts("break", {{INLAND, "[[building]\n"}}), std::nullopt);
    const auto refused = pkg.ws.place("inland", Item{Item::Building{"castle"}, 1, 1});
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("line 1"), std::string::npos) << refused.error();
    EXPECT_EQ(pkg.ws.history.undo.size(), steps + 1);  // only the break
    EXPECT_EQ(pkg.text("texts/en.toml"), texts);
    EXPECT_FALSE(pkg.ws.group);
}

// The compiled object list and per-entry positions of a map text, as a
// fresh build lays them out.
std::pair<std::vector<qm::qmm::MapObject>, std::vector<std::uint32_t>> fresh(const std::string& text) {
    pack::load::Package p = small();
    p.files.files["maps/coast/map.toml"] = text;
    auto read = morvek_test::read_map(text);
    EXPECT_TRUE(read);
    p.maps["coast"].map = std::move(read).value();
    const auto c = compiled(p, "coast");
    return {c.scenario.objects, c.order.position};
}

TEST(StudioObjectPatch, AcceptedPatchesEqualAFreshCompile) {
    using studio::edit::Edit;
    using studio::edit::Locator;
    const std::string path = "maps/coast/map.toml";
    std::mt19937 rng(118);
    std::size_t accepted = 0, refused = 0;
    for (int run = 0; run < 6; ++run) {
        studio::map::MapView view;
        view.show("coast");
        view.install("coast", compiled(small(), "coast"));
        std::string text = view.current()->compiled.order.text;
        for (int step = 0; step < 40; ++step) {
            const std::size_t n = studio::brush::object_rows(text).size();
            const auto cell = [&] { return std::int64_t(rng() % 8 == 0 ? 50 + rng() % 3 : rng() % 12); };
            std::vector<Edit> edits;
            const unsigned what = rng() % 4;
            if (what == 0 || n == 0) {
                std::vector<std::string> f;
                for (unsigned i = 0, k = 1 + rng() % 3; i < k; ++i)
                    f.push_back(
                        studio::brush::object_fragment(rng() % 2 ? "trees" : "stones", cell(), cell(), rng() % 2, 5));
                studio::brush::finish(edits, path, {}, f);
            } else if (what == 1) {
                edits.push_back(Edit{Edit::Move{Locator{path, studio::edit::Kind::Object, {}, rng() % n},
                                                std::int32_t(cell()), std::int32_t(cell())}});
            } else if (what == 2) {
                studio::brush::finish(edits, path, {rng() % n, rng() % n},
                                      {studio::brush::object_fragment("thicket", cell(), cell(), false, 0)});
            } else {
                edits.push_back(Edit{Edit::Delete{Locator{path, studio::edit::Kind::Object, {}, rng() % n}}});
            }
            std::string next = text;
            bool applies = true;
            for (const Edit& e : edits) {
                auto t = studio::edit::apply_to_text(next, e);
                if (!t) applies = false;
                else next = std::move(t).value();
            }
            ASSERT_TRUE(applies);
            // A move off the map does not compile into the object list; it is refused below.
            const auto before = view.current()->compiled.scenario.objects;
            const auto positions = view.current()->compiled.order.position;
            const bool fits = std::all_of(edits.begin(), edits.end(), [](const Edit& e) {
                const auto* m = std::get_if<Edit::Move>(&e.what);
                return !m || (m->x < 50 && m->y < 50);
            });
            if (view.patch_objects(text, next, edits)) {
                ++accepted;
                ASSERT_TRUE(fits);
                const auto [objects, order] = fresh(next);
                ASSERT_EQ(view.current()->compiled.scenario.objects, objects) << "run " << run << " step " << step;
                ASSERT_EQ(view.current()->compiled.order.position, order) << "run " << run << " step " << step;
                ASSERT_EQ(view.current()->compiled.order.text, next);
            } else {
                ++refused;
                ASSERT_EQ(view.current()->compiled.scenario.objects, before);
                ASSERT_EQ(view.current()->compiled.order.position, positions);
                // As the studio does then: the next build.
                pack::load::Package p = small();
                p.files.files["maps/coast/map.toml"] = next;
                p.maps["coast"].map = morvek_test::read_map(next).value();
                auto c = compiled(p, "coast");
                c.order.text = next;
                view.install("coast", std::move(c));
            }
            text = next;
        }
    }
    EXPECT_GT(accepted, 100u);
    EXPECT_GT(refused, 10u);
}

TEST(StudioObjectPatch, RefusesWhatItCannotLayOut) {
    using studio::edit::Edit;
    using studio::edit::Locator;
    std::vector<qm::qmm::MapObject> objects{{1, 1, 0, 9}, {2, 1, 0, 9}};
    pack_tools::compile::ObjectOrder order{"", {0, 1}, true};
    const auto keep = objects;
    const Locator first{"m", studio::edit::Kind::Object, {}, 0};
    const struct {
        const char* what;
        Edit edit;
    } cases[] = {
        {"onto an occupied cell", Edit{Edit::Move{first, 2, 1}}},
        {"off the map", Edit{Edit::Move{first, 10, 1}}},
        {"to 65536", Edit{Edit::Move{first, 65536, 1}}},
        {"a negative cell", Edit{Edit::Move{first, -1, 1}}},
        {"past the last entry", Edit{Edit::Delete{Locator{"m", studio::edit::Kind::Object, {}, 2}}}},
        {"another table", Edit{Edit::Delete{Locator{"m", studio::edit::Kind::Point, {}, 0}}}},
        {"a set", Edit{Edit::Set{first, "sprite", toml_doc::edit::Value::integer(3)}}},
        {"a fragment that does not compile", Edit{Edit::Add{first, "[[object]]\nkind = \"castle\"\ncell = [1, 1]\n"}}},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(studio::objects::apply(objects, order, {Edit{Edit::Move{first, 5, 5}}, c.edit}, 10, 10)) << c.what;
        EXPECT_EQ(objects, keep) << c.what;
        EXPECT_EQ(order.position, (std::vector<std::uint32_t>{0, 1})) << c.what;
    }
    // A new object on an occupied cell goes after those standing there.
    ASSERT_TRUE(studio::objects::apply(
        objects, order, {Edit{Edit::Add{first, "[[object]]\nkind = \"trees\"\ncell = [1, 1]\n"}}}, 10, 10));
    EXPECT_EQ(order.position, (std::vector<std::uint32_t>{0, 2, 1}));
}

}  // namespace
