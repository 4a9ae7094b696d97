// The File system, Script, Minimap and Layers tabs as tables of cases, and
// the link between the Script editor's cursor and the map's selection on the
// studio fixture.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/ui/screens/studio/studio_frames.hpp"
#include "ui/screens/studio/files/files.hpp"
#include "ui/screens/studio/layers_tab/layers_tab.hpp"
#include "ui/screens/studio/script/script.hpp"
#include "ui/screens/studio/viewer.hpp"

namespace {

using studio::map::Selection;
using ui::studio::Reveal;
using ui::studio::RevealLine;
using ui::studio::RevealRange;
namespace script = ui::studio::script;

const std::string COAST = "maps/coast/map.toml";

TEST(StudioTabs, TheFileTreeListsFoldersFirstAndOpensOnlyTextFiles) {
    const ui::studio::files::Dir root =
        ui::studio::files::tree_of({"maps/main/map.toml", "maps/main/terrain.png", "package.toml", "texts/en.toml"});
    std::vector<std::string> dirs;
    for (const auto& [name, d] : root.dirs) dirs.push_back(name);
    EXPECT_EQ(dirs, (std::vector<std::string>{"maps", "texts"}));
    EXPECT_EQ(root.files, std::vector<std::string>{"package.toml"});
    const auto& main = root.dirs.at("maps").dirs.at("main");
    EXPECT_EQ(main.files, (std::vector<std::string>{"maps/main/map.toml", "maps/main/terrain.png"}));
    EXPECT_EQ(ui::studio::files::leaf_name("maps/main/terrain.png"), "terrain.png");

    // Drawn: the folders' headers come before the file at the root, and a
    // click on the picture asks for nothing while one on a text file opens it.
    studio_screen_test::Package p;
    studio_screen_test::Studio t{p.path()};
    t.frame();
    t.frame();
    const auto maps = t.g.where("maps"), pkg = t.g.where("package.toml");
    ASSERT_TRUE(maps && pkg);
    EXPECT_LT(maps->second, pkg->second);
    ASSERT_TRUE(t.click("maps"));
    ASSERT_TRUE(t.click("coast"));
    ASSERT_TRUE(t.click("terrain.png"));
    EXPECT_TRUE(t.s.workspace.docs.empty()) << "a picture does not open";
    ASSERT_TRUE(t.click("map.toml"));
    ASSERT_EQ(t.s.workspace.docs.size(), 1u);
    EXPECT_EQ(t.s.workspace.docs[0].path, COAST);
}

TEST(StudioTabs, ARevealBecomesTheEditorsCursorAndScroll) {
    const std::string two = "a = 1\nb = 2\nc = 3\n";
    const std::string utf = "name = \"Жук\"\n";  // Ж is two bytes, at 8 and 9
    struct Case {
        std::string text;
        Reveal reveal;
        std::optional<script::Place> want;
    };
    const Case cases[] = {
        {"one line", RevealLine{2}, script::Place{8, 8, 2}},  // past the only line: its end
        {two, RevealLine{0}, script::Place{0, 0, 1}},
        {two, RevealLine{3}, script::Place{12, 12, 3}},
        {two, RevealRange{6, 11, 2}, script::Place{6, 11, 2}},
        {utf, RevealRange{9, 10, 1}, script::Place{9, 9, 1}},  // inside Ж: after it, still a boundary
        {utf, RevealRange{8, 999, 1}, script::Place{8, 13, 1}},
        {two, std::monostate{}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(script::place_of(c.text, c.reveal), c.want) << c.text;
    EXPECT_EQ(script::byte_of(utf, script::char_of(utf, 9)), 10u) << "a byte off a boundary lands on one";
    EXPECT_EQ(script::byte_of(utf, 100), utf.size());
    for (uint32_t line = 0; line <= 4; ++line) EXPECT_EQ(script::scroll_of(line, 15), 0) << line;
    EXPECT_EQ(script::scroll_of(10, 15), 90);
}

TEST(StudioTabs, MovingTheCursorIntoAnotherEntrySelectsItsObjectAndInsideOneDoesNot) {
    studio_screen_test::Package p;
    auto ws = studio::Workspace::open(p.path());
    ASSERT_TRUE(ws);
    const std::string text = ws.value().text_of(COAST).value();
    const size_t market = script::char_of(text, text.find("market_1\"")),
                 market_end = script::char_of(text, text.find("size = [3, 2]"));
    const size_t bridge = script::char_of(text, text.find("bridge_1\""));
    std::optional<std::pair<std::string, size_t>> last;
    std::optional<Selection> sel;
    const std::optional<std::string> coast = "coast";
    EXPECT_TRUE(script::follow_cursor(ws.value(), last, sel, coast, COAST, market));
    EXPECT_EQ(sel, Selection{Selection::Building{"market_1"}});
    // Meanwhile the map chose the hero: a cursor that moves within the entry
    // selects the market again only once it moves, and then not again.
    EXPECT_FALSE(script::follow_cursor(ws.value(), last, sel, coast, COAST, market));
    sel = Selection{Selection::Hero{}};
    EXPECT_FALSE(script::follow_cursor(ws.value(), last, sel, coast, COAST, market)) << "the cursor did not move";
    EXPECT_EQ(sel, Selection{Selection::Hero{}});
    sel = Selection{Selection::Building{"market_1"}};
    EXPECT_FALSE(script::follow_cursor(ws.value(), last, sel, coast, COAST, market_end)) << "the same entry";
    EXPECT_TRUE(script::follow_cursor(ws.value(), last, sel, coast, COAST, bridge));
    EXPECT_EQ(sel, Selection{Selection::Building{"bridge_1"}});
    // Another map shown: the cursor is remembered, the selection stays.
    EXPECT_FALSE(script::follow_cursor(ws.value(), last, sel, std::optional<std::string>("inland"), COAST, market));
    EXPECT_EQ(sel, Selection{Selection::Building{"bridge_1"}});
    EXPECT_EQ(last, std::pair(COAST, market));
}

TEST(StudioTabs, SelectingOnTheMapRevealsTheEntryOfTheShownMapFile) {
    studio_screen_test::Package p;
    studio_screen_test::Studio t{p.path()};
    t.settle();
    ASSERT_EQ(t.s.map_view.shown, std::optional<std::string>("coast"));
    ui::studio::Viewer none = ui::studio::Viewer::lend(t.s);
    none.select(Selection{Selection::Building{"market_1"}});
    EXPECT_EQ(t.s.reveal, Reveal{}) << "no document open: nothing to reveal";
    EXPECT_EQ(t.s.selection, Selection{Selection::Building{"market_1"}});

    t.s.open_request(COAST);
    ui::studio::Viewer v = ui::studio::Viewer::lend(t.s);
    v.select(Selection{Selection::Building{"market_1"}});
    const std::string text = t.s.workspace.text_of(COAST).value();
    const size_t head = text.find("[[building]]   # the wide one");
    const auto* range = std::get_if<RevealRange>(&t.s.reveal);
    ASSERT_TRUE(range);
    EXPECT_EQ(range->begin, head);
    EXPECT_NE(text.substr(range->begin, range->end - range->begin).find("id = \"market_1\""), std::string::npos);
    EXPECT_EQ(range->line, uint32_t(std::count(text.begin(), text.begin() + ptrdiff_t(head), '\n') + 1));
    // An object the text no longer holds reveals nothing.
    v.select(Selection{Selection::Building{"nowhere"}});
    EXPECT_EQ(t.s.reveal, Reveal{});
}

TEST(StudioTabs, TheMinimapScaleAndTheLayersEye) {
    struct Scale {
        float aw, ah, w, h, want;
    };
    for (const Scale& c : {Scale{200, 100, 50, 50, 2}, Scale{1, 1, 1, 1, 1}, Scale{0, 0, 1, 1, 0.001f},
                           Scale{0.0001f, 5, 1, 1, 0.001f}, Scale{300, 600, 100, 100, 3}})
        EXPECT_FLOAT_EQ(ui::studio::layers_tab::minimap_scale(c.aw, c.ah, c.w, c.h), c.want) << c.aw << "x" << c.ah;

    studio::layers::Set set;
    ui::studio::layers_tab::eye_clicked(set, "buildings", true);
    for (const auto& l : studio::layers::fixed()) EXPECT_EQ(set.visible(l.key), l.key == "buildings") << l.key;
    ui::studio::layers_tab::eye_clicked(set, "terrain", false);
    EXPECT_TRUE(set.visible("terrain"));
    EXPECT_FALSE(set.visible("armies"));
}

}  // namespace
