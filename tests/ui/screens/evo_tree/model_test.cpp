// The development tree's graph, web layout and line layout, headless.
#include "ui/screens/evo_tree/evo_tree.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "game/rules/content/content.hpp"

namespace ui::evo_tree {
namespace {

Graph graph_of(const std::vector<std::pair<uint32_t, uint32_t>>& edges) {
    Graph g;
    for (const auto& [f, t] : edges) g.add(f, t);
    for (auto& [k, v] : g.down) std::sort(v.begin(), v.end());
    return g;
}

TEST(EvoGraph, EdgesOnceDownListsAscendingLeavesAndReach) {
    Graph g;
    g.add(5, 7);
    g.add(5, 7);
    g.add(9, 7);
    g.add(3, 7);
    for (auto& [k, v] : g.down) std::sort(v.begin(), v.end());
    EXPECT_EQ(g.ups(5), (std::vector<uint32_t>{7}));
    EXPECT_EQ(g.downs(7), (std::vector<uint32_t>{3, 5, 9}));
    EXPECT_EQ(g.nodes(), (std::vector<uint32_t>{3, 5, 7, 9}));

    const Graph two = graph_of({{1, 2}, {1, 3}, {2, 4}, {2, 5}, {3, 6}});
    const auto leaves = leaves_of(two);
    EXPECT_EQ(leaves.at(1), 3u);
    EXPECT_EQ(leaves.at(2), 2u);
    EXPECT_EQ(leaves.at(6), 1u);
    // A cycle is walked once; both ends count one leaf.
    const Graph cycle = graph_of({{1, 2}, {2, 1}});
    EXPECT_EQ(reach(cycle, 1), (std::set<uint32_t>{1, 2}));
    EXPECT_EQ(leaves_of(cycle).at(1), 1u);
}

TEST(EvoWeb, AChainStandsOnRingsStraightDown) {
    const Radial r = web_layout(graph_of({{1, 2}, {2, 3}}));
    ASSERT_EQ(r.radii.size(), 4u);
    EXPECT_FLOAT_EQ(r.radii[1], 2.0f);
    EXPECT_NEAR(r.radii[2], 3.9f, 1e-5);
    EXPECT_NEAR(r.radii[3], 5.8f, 1e-5);
    EXPECT_EQ(r.roots, (std::vector<uint32_t>{1}));
    EXPECT_NEAR(r.pos.at(1)[0], 0, 1e-5);
    EXPECT_NEAR(r.pos.at(1)[1], 2.0, 1e-5);
    EXPECT_NEAR(r.pos.at(3)[1], 5.8, 1e-5);
    EXPECT_TRUE(r.links.empty());
    // Thirty on ring 2 widen the step to c(2) - r1.
    std::vector<uint64_t> counts{0, 1, 30};
    const float c2 = 30 * 1.5f / TURN;
    EXPECT_NEAR(c2, 7.16f, 0.01f);
    EXPECT_NEAR(ring_radii(counts)[2], 2.0f + (c2 - 2.0f), 1e-4);
}

TEST(EvoWeb, RelaxationAndSharedTargetsAndCyclesAndTheCap) {
    std::vector<float> w{0.1f, 0.2f};
    relax(w, 3);
    EXPECT_NEAR(w[0], -0.1f, 1e-5);
    EXPECT_NEAR(w[1], 0.4f, 1e-5);
    // Reached from two roots: placed under the first, linked from the other.
    const Radial shared = web_layout(graph_of({{1, 3}, {2, 3}}));
    EXPECT_EQ(shared.parent.at(3), 1u);
    EXPECT_EQ(shared.links, (std::vector<std::pair<uint32_t, uint32_t>>{{2, 3}}));
    // A cycle with no way in: the lower id is the root.
    const Radial cyc = web_layout(graph_of({{4, 8}, {8, 4}}));
    EXPECT_EQ(cyc.roots, (std::vector<uint32_t>{4}));
    EXPECT_EQ(cyc.links, (std::vector<std::pair<uint32_t, uint32_t>>{{8, 4}}));
    std::vector<std::pair<uint32_t, uint32_t>> many;
    for (uint32_t i = 2; i < 600; ++i) many.emplace_back(1, i);
    EXPECT_EQ(web_layout(graph_of(many)).order.size(), CAP);
    EXPECT_EQ(web_layout(Graph{}).radii, (std::vector<float>{0}));
}

TEST(EvoWeb, OpenViewFramesAUnitWithItsChildren) {
    Radial r;
    r.pos = {{1, {0, 2}}, {2, {0, 4}}, {3, {4, 0}}};
    const std::map<uint32_t, std::vector<uint32_t>> up{{1, {2, 3}}};
    const auto v = open_view(r, up, 1);
    ASSERT_TRUE(v);
    EXPECT_FLOAT_EQ(v->centre[0], 1);
    EXPECT_FLOAT_EQ(v->centre[1], 2);
    EXPECT_FLOAT_EQ(v->radius, std::sqrt(13.0f));
    EXPECT_FALSE(open_view(r, up, 9));
}

TEST(EvoLine, ChainsTidyColumnsNamesAndStacking) {
    EXPECT_EQ(chain_to(graph_of({{2, 1}, {3, 1}}), 1), (std::vector<uint32_t>{2, 1}));
    EXPECT_EQ(chain_to(graph_of({{1, 2}, {2, 1}}), 1), (std::vector<uint32_t>{2, 1}));
    EXPECT_EQ(chain_to(Graph{}, 7), (std::vector<uint32_t>{7}));

    Tidy t;
    tidy_rec(graph_of({{1, 2}, {1, 3}, {2, 4}, {2, 5}}), 1, 0, std::nullopt, t);
    std::vector<float> xs;
    for (const TidyItem& i : t.items) xs.push_back(i.x);
    EXPECT_EQ(xs, (std::vector<float>{1.25f, 0.5f, 0, 1, 2}));
    EXPECT_EQ(t.next_leaf, 3u);

    // Ten units a character.
    const Measure m = [](std::string_view s, float) {
        float n = 0;
        for (const char ch : s) n += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
        return 10 * n;
    };
    EXPECT_EQ(name_lines("Foo-Bar Baz", 80, 12, m), (std::vector<std::string>{"Foo-Bar", "Baz"}));
    EXPECT_EQ(name_lines("Knight", 80, 12, m), (std::vector<std::string>{"Knight"}));
    EXPECT_EQ(cut_to("Swordsmanship", 60, 12, m), "Sword…");
    EXPECT_EQ(cut_to("Swordsmanship", 1, 12, m), "…");

    std::vector<Node> nodes(3);
    nodes[0].ancestor = true, nodes[0].lines = {"a"}, nodes[0].box_size = 30;
    nodes[1].level = 0, nodes[1].lines = {"b"}, nodes[1].box_size = 40;
    nodes[2].level = 1, nodes[2].lines = {"c"}, nodes[2].box_size = 40;
    EXPECT_FLOAT_EQ(stack(nodes, 15, 1), 208);
    EXPECT_FLOAT_EQ(nodes[2].box_y, 0);
    EXPECT_FLOAT_EQ(nodes[1].box_y, 80);
    EXPECT_FLOAT_EQ(nodes[0].box_y, 160);
}

TEST(EvoOpen, OpeningResetsTheViewAndClosingDropsTheModel) {
    const rules::content::Content c = rules::content::Content::builtin();
    open(c, 1, 4, true);
    EXPECT_EQ(OPEN.slot(), 1u);
    EXPECT_TRUE(MODEL.slot());
    EXPECT_TRUE(WEB.slot() && WEB_FIT.slot());
    FOCUS.slot() = 6;
    SCROLL_SET.slot() = true;
    open(c, 2, 6, false);
    EXPECT_FALSE(FOCUS.slot());
    EXPECT_FALSE(SCROLL_SET.slot());
    EXPECT_FALSE(WEB.slot());
    EXPECT_EQ(UNIT.slot(), 6u);
    close();
    EXPECT_FALSE(OPEN.slot());
    EXPECT_FALSE(MODEL.slot());
}

TEST(EvoWeb, TapsReachTwentyTwoPixels) {
    Radial r;
    r.order = {1, 2};
    r.pos = {{1, {0, 0}}, {2, {1, 0}}};
    const shell::Rect area{0, 0, 200, 200};
    EXPECT_EQ(nearest(r, {0, 0}, 10, area, {100 + 21, 100}, 22), 2u);
    EXPECT_EQ(nearest(r, {0, 0}, 10, area, {100 - 22, 100}, 22), 1u);
    EXPECT_EQ(nearest(r, {0, 0}, 10, area, {100 - 23, 100}, 22), std::nullopt);
}

}  // namespace
}  // namespace ui::evo_tree
