// The story graph of a map: which triggers, dialogs and variables, and the
// edges between them in the order the story states them.
#include <gtest/gtest.h>

#include "authoring/studio/story_graph/story_graph.hpp"
#include "story_fixture.hpp"

namespace {

using studio::story_graph::Edge;
using studio::story_graph::Node;
using studio::story_graph::NodeKind;

std::vector<std::string> keys(const studio::story_graph::Story& s) {
    std::vector<std::string> out;
    for (const Node& n : s.nodes) out.push_back(n.key);
    return out;
}

TEST(StoryGraph, TheCoast) {
    const auto story = studio::story_graph::build(story_test::coast(), "coast");
    EXPECT_EQ(story.map, "coast");
    // Dialogs, then the map's triggers (one without a map among them), then
    // the variables the edges name; a trigger of another map is nowhere.
    EXPECT_EQ(keys(story), (std::vector<std::string>{"d:gate", "d:a", "d:b", "t:arrival", "t:paid", "t:watch",
                                                     "t:storm", "t:counting", "v:alarm", "v:dread", "v:held"}));
    const std::optional<std::string> none;
    const std::vector<Edge> edges{
        {"v:dread", "t:arrival", "if dread", none}, {"t:arrival", "v:held", "sets held", none},
        {"t:arrival", "d:gate", "opens", none},     {"d:gate", "t:paid", "picked", "pay"},
        {"t:paid", "v:dread", "sets dread", none},  {"t:paid", "d:a", "ends", none},
        {"v:dread", "t:watch", "changes", none},    {"v:dread", "t:watch", "if dread", none},
        {"v:dread", "t:watch", "if dread", none},   {"t:watch", "v:alarm", "sets alarm", none},
        {"t:storm", "v:dread", "sets dread", none}, {"v:dread", "t:counting", "changes", none},
        {"d:gate", "v:held", "sets held", "pay"},   {"v:dread", "d:gate", "if dread", none},
        {"d:gate", "d:a", "opens", "choice_2"},     {"d:a", "d:b", "opens", "on"},
        {"d:a", "v:dread", "sets dread", "on"},     {"d:b", "d:a", "opens", "back"},
    };
    EXPECT_EQ(story.edges, edges);

    const Node gate{"d:gate", "gate", "gate.title", {"pay", "choice_2"}, "dialogs/coast.toml", 2, NodeKind::Dialog};
    EXPECT_EQ(story.nodes[0], gate);
    const Node arrival{"t:arrival",           "arrival", "hero_enters Cell(12, 7)", {},
                       "triggers/coast.toml", 6,         NodeKind::Trigger};
    EXPECT_EQ(story.nodes[3], arrival);
    EXPECT_EQ(story.nodes[4].text, "dialog_choice gate.pay");
    EXPECT_EQ(story.nodes[5].text, "var_changed dread");
    EXPECT_EQ(story.nodes[6].text, "week_start");
    EXPECT_EQ(story.nodes[8], (Node{"v:alarm", "alarm", "not declared", {}, "", 0, NodeKind::Variable}));
    EXPECT_EQ(story.nodes[9], (Node{"v:dread", "dread", "number", {}, "triggers/coast.toml", 3, NodeKind::Variable}));
    EXPECT_EQ(story.nodes[10].text, "yes/no");
}

TEST(StoryGraph, ChainsAcrossFilesEndAtTheirCycle) {
    // Inland's trigger opens `a` of the coast's file; a opens b, b opens a.
    const auto story = studio::story_graph::build(story_test::coast(), "inland");
    EXPECT_EQ(keys(story), (std::vector<std::string>{"d:a", "d:b", "d:four", "d:five", "d:lonely", "t:watch", "t:far",
                                                     "v:alarm", "v:dread"}));
    const auto far =
        std::find_if(story.nodes.begin(), story.nodes.end(), [](const Node& n) { return n.key == "t:far"; });
    EXPECT_EQ(far->text, "hero_enters Area(3, 4, 2, 2)");
    EXPECT_EQ(studio::story_graph::trigger_id("far"), "t:far");

    const auto empty = studio::story_graph::build(studio_map_test::parsed(story_test::data("story_plain")), "coast");
    EXPECT_TRUE(empty.nodes.empty());
    EXPECT_TRUE(empty.edges.empty());
}

TEST(StoryGraph, MomentTexts) {
    namespace w = pack::triggers::when;
    namespace p = pack::triggers::place;
    const std::pair<pack::triggers::Event, const char*> cases[] = {
        {w::GameStart{}, "game_start"},
        {w::NewMoon{}, "new_moon"},
        {w::SimVictory{}, "sim_victory"},
        {w::HeroEnters{p::Cell{12, 7}}, "hero_enters Cell(12, 7)"},
        {w::HeroEnters{p::Area{3, 4, 2, 2}}, "hero_enters Area(3, 4, 2, 2)"},
        {w::HeroEnters{p::Cell{-1, 0}}, "hero_enters Cell(-1, 0)"},
        {w::HeroEntersBuilding{"castle_1"}, "hero_enters_building castle_1"},
        {w::BuildingLost{"castle_1"}, "building_lost castle_1"},
        {w::DialogChoice{"gate", "pay"}, "dialog_choice gate.pay"},
        {w::ArmyArrives{"raiders", p::Cell{1, 2}, std::nullopt}, "army_arrives raiders"},
        {w::HeroMeetsArmy{"guards"}, "hero_meets_army guards"},
    };
    for (const auto& [event, text] : cases) EXPECT_EQ(studio::story_graph::event_text(event), text);
}

}  // namespace
