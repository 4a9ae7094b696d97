// The studio's docking area driven by a pointer on frames of the toolkit
// with no renderer: a tab dragged into another pane's stack, onto each of
// its edges, a stack emptied, a tab closed by its cross, a splitter dragged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "support/ui/kit/gui_frames.hpp"
#include "support/ui/screens/studio/studio_frames.hpp"
#include "ui/kit/base/text_probe/text_probe.hpp"
#include "ui/kit/controls/gui_host/items.hpp"
#include "ui/screens/studio/dock/dock.hpp"
#include "ui/screens/studio/icons/icons.hpp"
#include "ui/screens/studio/theme/theme.hpp"

namespace {

namespace ws = ui::studio::workspaces;
using studio_screen_test::shape;
namespace dock = ui::studio::dock;
using morvek_test::GuiFrames;
using ui::studio::Tab;

struct Area {
    GuiFrames g;
    // Map and Script stacked on the left, the palette on the right.
    ws::Layout layout = [] {
        ws::Layout l = ws::one_leaf({Tab::Map, Tab::Script});
        ws::split_leaf(l.root, ws::Zone::Right, {Tab::Palette}, 0.6f);
        return l;
    }();
    const ws::Rect rect{20, 30, 1000, 600};
    bool changed = false;
    Area() {
        g.prepare = [](ui::gui_host::Host& h) { ui::studio::theme::apply(h, 100); };
        frame();
    }
    void frames(const GuiFrames::Hand& hand) {
        for (const auto& e : hand) frame(e);
    }
    void frame(const GuiFrames::Events& events = {}) {
        g.frame(events, [&] {
            changed |= dock::show(
                "dock-test", layout, rect, [](Tab t) { return std::string(ui::studio::english_title(t)); },
                [](Tab t) { ui::gui_host::label(std::string("body of ") + std::string(ui::studio::stored_name(t))); });
        });
    }
    // Presses at `from`, moves in steps to `to` and lets go there.
    void drag(std::pair<float, float> from, std::pair<float, float> to) {
        frame({ui::shell::MouseMoveEvent{from.first, from.second}});
        frame({ui::shell::MouseButtonEvent{0, true, from.first, from.second}});
        for (int i = 1; i <= 4; ++i) {
            const float k = float(i) / 4;
            frame({ui::shell::MouseMoveEvent{from.first + (to.first - from.first) * k,
                                             from.second + (to.second - from.second) * k}});
        }
        frame({ui::shell::MouseButtonEvent{0, false, to.first, to.second}});
        frame();
    }
    const ws::Rect& right_pane() const { return layout.root.kids[1].rect; }
};

TEST(StudioDock, TabsDraggedIntoAStackOrOntoAnEdgeMakeTheExpectedTrees) {
    struct Case {
        const char* name;
        float fx, fy;  // where on the right pane, as shares of it
        const char* tree;
    } cases[] = {
        {"the middle", 0.5f, 0.5f, "H0.60([map]|[palette,script*])"},
        {"the left edge", 0.05f, 0.5f, "H0.60([map]|H0.50([script]|[palette]))"},
        {"the right edge", 0.95f, 0.5f, "H0.60([map]|H0.50([palette]|[script]))"},
        {"the top edge", 0.5f, 0.05f, "H0.60([map]|V0.50([script]|[palette]))"},
        {"the bottom edge", 0.5f, 0.95f, "H0.60([map]|V0.50([palette]|[script]))"},
    };
    for (const Case& c : cases) {
        Area a;
        const auto tab = a.g.where("Script");
        ASSERT_TRUE(tab);
        const ws::Rect p = a.right_pane();
        a.drag(*tab, {p.x + p.w * c.fx, p.y + p.h * c.fy});
        EXPECT_EQ(shape(a.layout.root, 2), c.tree) << c.name;
        EXPECT_TRUE(a.changed) << c.name;
        EXPECT_TRUE(a.g.shown("body of script")) << c.name << ": the moved tab shows";
    }
}

TEST(StudioDock, AStackEmptiedByADragGivesItsPlaceToItsSibling) {
    Area a;
    const auto palette = a.g.where("Palette");
    ASSERT_TRUE(palette);
    const ws::Rect left = a.layout.root.kids[0].rect;
    a.drag(*palette, {left.x + left.w / 2, left.y + left.h * 0.95f});
    EXPECT_EQ(shape(a.layout.root, 2), "V0.50([map*,script]|[palette])");
}

TEST(StudioDock, TheShownTabsCrossClosesItAndAClickShowsAnother) {
    Area a;
    const auto script = a.g.where("Script");
    ASSERT_TRUE(script);
    a.frames(GuiFrames::click(*script));
    a.frame();
    a.frame();
    EXPECT_EQ(shape(a.layout.root, 2), "H0.60([map,script*]|[palette])");
    // The first cross is the shown Script tab's: the left pane's.
    const auto cross = a.g.where(ui::studio::icons::text(ui::studio::icons::CROSS));
    ASSERT_TRUE(cross);

    a.frames(GuiFrames::click(*cross));
    a.frame();
    a.frame();
    EXPECT_EQ(shape(a.layout.root, 2), "H0.60([map]|[palette])");
    EXPECT_FALSE(a.g.shown("Script"));
}

TEST(StudioDock, TheGapBetweenPanesDragsTheirShares) {
    Area a;
    const ws::Rect left = a.layout.root.kids[0].rect;
    const float gap = left.x + left.w + dock::GAP / 2;
    a.drag({gap, 300}, {gap - 198, 300});
    // The split's share follows the pointer: (x - left - gap / 2) / (width - gap).
    EXPECT_NEAR(a.layout.root.fraction, (gap - 198 - a.rect.x - dock::GAP / 2) / (a.rect.w - dock::GAP), 0.002);
    EXPECT_EQ(shape(a.layout.root.kids[0], 2), "[map*,script]");
    // Dragged to the side, a pane keeps a twentieth.
    const ws::Rect now = a.layout.root.kids[0].rect;
    a.drag({now.x + now.w + dock::GAP / 2, 300}, {0, 300});
    EXPECT_FLOAT_EQ(a.layout.root.fraction, 0.05f);
}

TEST(StudioDock, ADropZoneIsTheNearestEdgeWithinAQuarter) {
    const ws::Rect r{100, 100, 400, 200};
    struct Case {
        float x, y;
        ws::Zone zone;
    } cases[] = {{300, 200, ws::Zone::Centre}, {110, 200, ws::Zone::Left},   {490, 150, ws::Zone::Right},
                 {300, 110, ws::Zone::Top},    {300, 295, ws::Zone::Bottom}, {105, 102, ws::Zone::Top},
                 {199, 200, ws::Zone::Left},   {201, 200, ws::Zone::Centre}};
    for (const Case& c : cases) EXPECT_EQ(dock::zone_at(r, c.x, c.y), c.zone) << c.x << "," << c.y;
}

// A pane narrower than its row of tabs: each tab's label lies inside the
// pane, the last on a row of its own, and a click there shows that tab.
TEST(StudioDock, ANarrowPanesTabsWrapInsideItAndTheLastOneIsClicked) {
    Area a;
    a.layout = ws::one_leaf({Tab::Inspector, Tab::Layers, Tab::Minimap});
    const ws::Rect narrow{20, 30, 150, 400};
    const auto show = [&](const GuiFrames::Events& events = {}) {
        a.g.frame(events, [&] {
            dock::show(
                "dock-test", a.layout, narrow, [](Tab t) { return std::string(ui::studio::english_title(t)); },
                [](Tab t) { ui::gui_host::label(std::string("body of ") + std::string(ui::studio::stored_name(t))); });
        });
    };
    show();
    show();
    const float right = narrow.x + narrow.w;
    ui::text_probe::LOG.with_borrow([&](const std::vector<ui::text_probe::Drawn>& log) {
        for (const char* title : {"Inspector", "Layers", "Minimap"}) {
            const auto d = std::find_if(log.begin(), log.end(), [&](const auto& t) { return t.text == title; });
            ASSERT_NE(d, log.end()) << title;
            EXPECT_LE(d->x + d->width, right) << title;
        }
    });
    const auto minimap = a.g.where("Minimap");
    const auto inspector = a.g.where("Inspector");
    ASSERT_TRUE(minimap && inspector);
    EXPECT_GT(minimap->second, inspector->second) << "on a row of its own";
    show({ui::shell::MouseMoveEvent{minimap->first, minimap->second}});
    show({ui::shell::MouseButtonEvent{0, true, minimap->first, minimap->second}});
    show({ui::shell::MouseButtonEvent{0, false, minimap->first, minimap->second}});
    show();
    EXPECT_TRUE(a.g.shown("body of minimap"));
}

}  // namespace
