// The studio's dock layouts: the default arrangements by screen width, the
// stored text form (checked against Python's own JSON writer), what a stored
// text must be to be read, and keeping only what differs from the default.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

#include "core/record/record.hpp"
#include "support/temp_dir.hpp"
#include "support/ui/screens/studio/studio_frames.hpp"
#include "ui/screens/studio/workspaces/workspaces.hpp"

namespace {

namespace ws = ui::studio::workspaces;
using studio_screen_test::shape;
using ui::studio::Tab;
using ws::Kind;

// Every tab of a layout, leaves in order.
void tabs_in(const ws::Node& n, std::vector<Tab>& out) {
    if (n.leaf()) out.insert(out.end(), n.tabs.begin(), n.tabs.end());
    for (const ws::Node& k : n.kids) tabs_in(k, out);
}
std::vector<Tab> tabs_of(const ws::Layout& layout) {
    std::vector<Tab> out;
    tabs_in(layout.root, out);
    return out;
}

TEST(StudioWorkspaces, DefaultArrangementsFollowTheWidth) {
    // Fractions worked out by hand: Story 200/1280, (1280-500)/1080, 0.72;
    // Map m = 1236: 932/1236, 200/932, 0.45; at 400 the Trigger leaf's
    // (400-500)/200 is clamped to 0.05 and the palette's 200/52 to 0.95.
    struct Case {
        float width;
        const char* story;
        const char* map;
    } cases[] = {
        {1280, "H0.15625([triggers]|H0.72222(V0.72000([trigger-form]|[variables])|[dialogs*,map,inspector]))",
         "H0.75405(H0.21459([palette*,stamps]|[map])|V0.45000([file-system]|[inspector*,layers,minimap]))"},
        {400, "H0.50000([triggers]|H0.05000(V0.72000([trigger-form]|[variables])|[dialogs*,map,inspector]))",
         "H0.14607(H0.95000([palette*,stamps]|[map])|V0.45000([file-system]|[inspector*,layers,minimap]))"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shape(ws::default_dock(Kind::Story, c.width).root), c.story) << c.width;
        EXPECT_EQ(shape(ws::default_dock(Kind::Map, c.width).root), c.map) << c.width;
    }
    for (float odd : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN(), 1.0f})
        for (Kind k : {Kind::Map, Kind::Story}) EXPECT_EQ(ws::default_dock(k, odd), ws::default_dock(k, 1280)) << odd;
    EXPECT_NEAR(ws::default_dock(Kind::Map, 1280).root.fraction, 932.0 / 1236.0, 1e-6);
    // Every leaf of a default layout shows its first tab.
    for (Kind k : {Kind::Map, Kind::Story}) {
        const auto tabs = tabs_of(ws::default_dock(k, 1280));
        for (Tab t : {Tab::Script, Tab::Problems, Tab::Output})
            EXPECT_EQ(std::count(tabs.begin(), tabs.end(), t), 0) << ui::studio::stored_name(t);
    }
}

// Python's JSON writer with sorted keys and no white space.
std::string python_sorted(const std::string& text) {
    morvek_test::TempDir tmp;
    const auto in = tmp.path() / "in.json";
    if (FILE* f = std::fopen(in.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    const std::string cmd =
        "python3 -c \"import json,sys; sys.stdout.write(json.dumps(json.load(open(sys.argv[1])), "
        "sort_keys=True, separators=(',', ':')))\" " +
        in.string();
    std::unique_ptr<FILE, int (*)(FILE*)> p(::popen(cmd.c_str(), "r"), ::pclose);
    if (!p) return "(no python3)";
    std::string out;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p.get())) > 0;) out.append(buf, n);
    return out;
}

TEST(StudioWorkspaces, TheTextFormIsCompactSortedAndBlindToRectangles) {
    ws::Layout moved = ws::default_dock(Kind::Map, 1280);
    ASSERT_TRUE(ws::move_tab(moved, Tab::Stamps, {0, 1}, ws::Zone::Bottom));
    for (const ws::Layout& l : {ws::default_dock(Kind::Map, 1280), ws::default_dock(Kind::Story, 777), moved}) {
        const std::optional<std::string> text = ws::to_json(l);
        ASSERT_TRUE(text);
        EXPECT_EQ(python_sorted(*text), *text);
        EXPECT_EQ(text->find_first_of(" \n"), std::string::npos);
        // Drawn somewhere else at another size, it reads the same.
        ws::Layout drawn = l;
        drawn.viewport = {44, 36, 1236, 590};
        drawn.root.rect = {44, 36, 1236, 590};
        drawn.root.kids[0].rect = {44, 36, 900, 590};
        EXPECT_EQ(ws::to_json(drawn), text);
        EXPECT_EQ(ws::from_json(*text), l);
    }
    EXPECT_NE(ws::to_json(moved)->find(R"("rect":{"max":{"x":0.0,"y":0.0},"min":{"x":0.0,"y":0.0}})"),
              std::string::npos);
}

TEST(StudioWorkspaces, TidyZeroesEveryRectangleWhereverItStands) {
    auto v = record::read<record::Value>(R"({"a":{"rect":5,"b":[{"viewport":"x","c":1}]},"rect":null})");
    ASSERT_TRUE(v);
    ws::tidy(*v);
    const std::string zero = R"({"max":{"x":0.0,"y":0.0},"min":{"x":0.0,"y":0.0}})";
    EXPECT_EQ(record::to_text(*v),
              R"({"a":{"b":[{"c":1,"viewport":)" + zero + R"(}],"rect":)" + zero + R"(},"rect":)" + zero + "}");
}

std::string leaf(const std::string& tabs, const std::string& active = "0") {
    return R"({"active":)" + active + R"(,"tabs":[)" + tabs + "]}";
}
std::string split(const std::string& a, const std::string& b, const std::string& f = "0.5") {
    return R"({"children":[)" + a + "," + b + R"(],"fraction":)" + f + R"(,"split":"vertical"})";
}
std::string root(const std::string& node) { return R"({"root":)" + node + "}"; }

TEST(StudioWorkspaces, OnlyASoundStoredLayoutIsRead) {
    std::string deep = leaf(R"("map")");
    for (int i = 0; i < 31; ++i) deep = split(deep, leaf(""));
    std::string deeper = split(deep, leaf(""));
    struct Case {
        std::string text;
        bool reads;
        const char* why;
    } cases[] = {
        {root(split(leaf(R"("map","script")", "1"), leaf(R"("palette")"))), true, "script may stand in a leaf"},
        {root(split(leaf(R"("map")"), leaf(R"("palete")"))), false, "a misspelt name"},
        {root(split(leaf(R"("map")"), leaf(R"("map")"))), false, "a tab kind twice"},
        {root(split(leaf(R"("map")"), leaf(R"("layers")"), "null")), false, "a fraction that is no number"},
        {root(split(leaf(R"("map")"), leaf(R"("layers")"), "1e999")), false, "an infinite fraction"},
        {root(split(leaf(R"("map")"), leaf(R"("layers")"), "1.5")), false, "a fraction above 1"},
        {root(split(leaf(R"("map")"), leaf(R"("layers")"), "-0.1")), false, "a fraction below 0"},
        {root(split(leaf(R"("map")"), leaf(R"("layers")"), "1")), true, "a fraction of 1"},
        {root(deep), true, "32 levels"},
        {root(deeper), false, "33 levels"},
        {root(R"({"children":[)" + leaf(R"("map")") + R"(],"fraction":0.5,"split":"vertical"})"), false, "one child"},
        {root(leaf(R"("map")", "1")), false, "the shown tab past the stack"},
        {root(leaf("")), true, "an empty workspace"},
        {R"({"root":)", false, "not JSON"},
        {"[]", false, "not an object"},
    };
    for (const Case& c : cases) {
        const std::optional<ws::Layout> l = ws::from_json(c.text);
        EXPECT_EQ(l.has_value(), c.reads) << c.why;
        if (l) {
            EXPECT_EQ(ws::from_json(*ws::to_json(*l)), l) << c.why;
        }
    }
}

TEST(StudioWorkspaces, OnlyAnArrangementUnlikeTheDefaultIsKept) {
    const std::string def = *ws::to_json(ws::default_dock(Kind::Map, 1280));
    ws::Stored stored{{"other", "kept"}};
    ws::Layout l = ws::default_dock(Kind::Map, 1280);
    ASSERT_TRUE(ws::close_tab(l, Tab::Stamps));
    ws::store(Kind::Map, l, def, stored);
    EXPECT_EQ(stored.at("mvpack-map-3"), *ws::to_json(l));
    EXPECT_EQ(ws::restored(Kind::Map, 1280, stored), l);
    // Arranged back as the default: the key goes, other keys stay.
    ws::store(Kind::Map, ws::default_dock(Kind::Map, 1280), def, stored);
    EXPECT_EQ(stored, (ws::Stored{{"other", "kept"}}));
    // A stored text that does not read leaves the default for the width.
    stored["mvpack-story-1"] = "{\"root\":{\"active\":0,\"tabs\":[\"nope\"]}}";
    EXPECT_EQ(ws::restored(Kind::Story, 900, stored), ws::default_dock(Kind::Story, 900));
}

}  // namespace
