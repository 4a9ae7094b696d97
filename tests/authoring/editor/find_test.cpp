// The Find box over a map: id queries, plain numbers first, words over
// titles and fields with the field that explains the match, and odd queries.
#include "authoring/editor/find.hpp"

#include <gtest/gtest.h>

#include "support/authoring/editor/map.hpp"

namespace editor::find {
namespace {

using validate::Place;
using Kind = Place::Kind;

palette::Names names() {
    palette::Names n;
    n.units = {{"Spearman", 1}, {"Archer", 2}};
    n.items = {{"Gold ring", 7}, {"Iron sword", 8}};
    n.spells = {{"Fireball", 1}};
    return n;
}

// 14 of each record, so number 12 exists everywhere; building 3 is a castle
// selling a gold ring.
qm::qmm::Scenario map() {
    auto s = morvek_test::editor_map({.side = 40, .buildings = 14, .armies = 14, .points = 14, .events = 14});
    s.buildings[2].type_code = 3;  // a castle
    s.buildings[2].name = "Stonegate";
    s.buildings[2].goods[0] = 7;
    s.buildings[4].name = "Castle Rock";
    s.buildings[4].type_code = 3;
    s.buildings[4].goods[1] = 7;
    s.armies[0].troops[0] = {2, 0, 5};
    s.events[5].message = "Bring   the\tgold\nhome";
    return s;
}

std::vector<Place> places(const std::vector<Hit>& hits) {
    std::vector<Place> out;
    for (const auto& h : hits) out.push_back(h.place);
    return out;
}

TEST(Find, AnIdQueryListsEverythingWithThatNumber) {
    const auto s = map();
    const std::vector<Place> twelve{
        {Kind::Building, 12}, {Kind::Army, 12}, {Kind::Point, 12}, {Kind::Event, 12}, {Kind::Object, 11}};
    for (std::string_view q : {"#12", "# 12", "# +12", "  #12  "}) EXPECT_EQ(places(find(s, names(), q)), twelve) << q;
    const auto hits = find(s, names(), "#12");
    EXPECT_EQ(hits[0].label, "Building 12: Town 12");
    EXPECT_FALSE(hits[0].snippet.has_value());
    EXPECT_EQ(hits[2].label, "Point 12");
}

TEST(Find, APlainNumberPutsItsRecordsFirst) {
    const auto s = map();
    const auto hits = find(s, names(), "12");
    ASSERT_GE(hits.size(), 4u);
    EXPECT_EQ(places({hits.begin(), hits.begin() + 4}),
              (std::vector<Place>{{Kind::Building, 12}, {Kind::Army, 12}, {Kind::Point, 12}, {Kind::Event, 12}}));
    // Then whatever holds 12 in its title: the object numbered 12 is not first.
    for (size_t i = 4; i < hits.size(); ++i) EXPECT_NE(hits[i].place.kind, Kind::Point) << hits[i].label;
}

TEST(Find, WordsOverTitlesAndFieldsWithTheExplainingField) {
    const auto s = map();
    const auto castle_gold = find(s, names(), "castle gold");
    ASSERT_EQ(places(castle_gold), (std::vector<Place>{{Kind::Building, 3}, {Kind::Building, 5}}));
    // Its name lacks "castle": the type field explains it.
    EXPECT_EQ(castle_gold[0].snippet, "type: Castle");
    // Its name holds "castle": the goods explain "gold".
    EXPECT_EQ(castle_gold[1].snippet, "goods: Gold ring");
    EXPECT_EQ(castle_gold[1].label, "Building 5: Castle Rock");
    ASSERT_TRUE(castle_gold[1].range.has_value());
    EXPECT_EQ(castle_gold[1].label.substr(castle_gold[1].range->start,
                                          castle_gold[1].range->end - castle_gold[1].range->start),
              "Castle");

    const auto archer = find(s, names(), "archer");
    ASSERT_EQ(places(archer), (std::vector<Place>{{Kind::Army, 1}}));
    EXPECT_EQ(archer[0].snippet, "troops: Archer");
    const auto home = find(s, names(), "HOME");
    ASSERT_EQ(places(home), (std::vector<Place>{{Kind::Event, 6}}));
    EXPECT_EQ(home[0].snippet, "message: Bring the gold home");
}

TEST(Find, OddQueriesAnswerCleanly) {
    const auto s = map();
    for (std::string_view q : {"", "   ", "\t\n"}) EXPECT_TRUE(find(s, names(), q).empty()) << "[" << q << "]";
    // "#" alone and numbers past 32 bits are words like any other.
    EXPECT_NO_THROW(find(s, names(), "#"));
    EXPECT_NO_THROW(find(s, names(), "#99999999999"));
    const std::string page(1 << 20, 'a');
    EXPECT_TRUE(find(s, names(), page).empty());
    std::string words;
    for (int i = 0; i < 200000; ++i) words += "a ";
    EXPECT_FALSE(find(s, names(), words).empty());  // "a" is in many titles: repeats ask nothing more
}

TEST(Find, AtMostFiveHundredHits) {
    auto s = morvek_test::editor_map({.side = 40});
    s.objects.clear();
    for (uint16_t i = 0; i < 600; ++i) s.objects.push_back({uint16_t(i % 40), uint16_t(i / 40), 3, 9});
    const auto hits = find(s, names(), "picture");
    EXPECT_EQ(hits.size(), MAX_HITS);
    EXPECT_EQ(hits.front().label, "Object 1: Trees and bushes, picture 3");
}

}  // namespace
}  // namespace editor::find
