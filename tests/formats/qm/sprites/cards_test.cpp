#include "formats/qm/sprites/cards.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "formats/qm/sprites/lights.hpp"

namespace {

namespace cards = qm::sprites::cards;
namespace lights = qm::sprites::lights;

std::string card_doc(const std::string& sprites, const std::string& one_card = "[]") {
    return R"({"version":5,"one_card":)" + one_card + R"(,"sprites":{)" + sprites + "}}";
}
const std::string GOOD =
    R"({"foot":[24.0,37.0],"verts":[24,23,22,37,31,37,30,24],"tris":[1,0,3,1,3,2],"ground":false})";

TEST(Lights, ReadingAndDrops) {
    auto m = lights::parse(R"({"sprites":{
        "016a973b91484bb8":{"w":130,"h":99,"points":[{"kind":"chimney","box":[55,0,77,18],"score":1.0},
            {"kind":"lamp","box":[0,0,1,1]},{"kind":"door","box":[10,5,10,9]}]},
        "+26a973b91484bb8":{"w":1,"h":1,"points":[{"kind":"sails","box":[0,0,1.5,1]}]},
        "016a973b91484bb":{"w":1,"h":1,"points":[{"kind":"flag","box":[0,0,1,1]}]},
        "0000000000000001":{"w":1,"h":1,"points":[{"kind":"lamp","box":[0,0,1,1]}]}}})");
    ASSERT_EQ(m.size(), 2u);
    const auto& e = m.at(0x016a973b91484bb8ull);
    EXPECT_EQ(e.w, 130u);
    ASSERT_EQ(e.points.size(), 1u);
    EXPECT_EQ(e.points[0], (lights::LightPoint{lights::PointKind::Chimney, {55, 0, 77, 18}}));
    EXPECT_EQ(m.at(0x26a973b91484bb8ull).points[0].kind, lights::PointKind::Sails);
}

TEST(Lights, StrictRecordsEmptyTheWholeResult) {
    const std::string ok = R"("0000000000000001":{"w":1,"h":1,"points":[{"kind":"door","box":[0,0,1,1]}]})";
    for (const std::string& bad : {
             std::string(R"("0000000000000002":{"w":1,"h":1,"points":[{"kind":"door","box":[0,0,1]}]})"),
             std::string(R"("0000000000000002":{"w":-1,"h":1,"points":[]})"),
             std::string(R"("0000000000000002":{"w":1,"points":[]})"),
             std::string(R"("0000000000000002":{"w":1,"h":1,"h":1,"points":[]})"),
         }) {
        EXPECT_TRUE(lights::parse(R"({"sprites":{)" + ok + "," + bad + "}}").empty()) << bad;
    }
    EXPECT_EQ(lights::parse(R"({"sprites":{)" + ok + "}}").size(), 1u);
    EXPECT_TRUE(lights::parse("{").empty());
}

TEST(Cards, CheckedCards) {
    cards::RawCard raw{{1, 2}, {0, 0, 1, 0, 0, 1}, {0, 1, 2}, true};
    auto c = cards::checked(raw);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->verts.size(), 3u);
    EXPECT_EQ(c->tris, (std::vector<uint16_t>{0, 1, 2}));
    EXPECT_TRUE(c->ground);
    auto with = [&](auto f) {
        cards::RawCard r = raw;
        f(r);
        return cards::checked(r).has_value();
    };
    EXPECT_FALSE(with([](auto& r) { r.verts.push_back(3); }));
    EXPECT_FALSE(with([](auto& r) { r.tris.clear(); }));
    EXPECT_FALSE(with([](auto& r) { r.tris.push_back(0); }));
    EXPECT_FALSE(with([](auto& r) { r.tris[2] = 3; }));
    EXPECT_FALSE(with([](auto& r) { r.tris[2] = 65536; }));
    EXPECT_FALSE(with([](auto& r) { r.verts[3] = std::nanf(""); }));
    EXPECT_FALSE(with([](auto& r) { r.verts[0] = INFINITY; }));
    EXPECT_FALSE(with([](auto& r) { r.foot[1] = -INFINITY; }));
}

TEST(Cards, DocumentReading) {
    auto m = cards::parse(card_doc(R"("4503fda03497fdc1":{"w":47,"h":38,"cards":[)" + GOOD +
                                   R"(,{"foot":[0,0],"verts":[1,2,3],"tris":[0,0,0]}]},
        "00000000000000aa":{"w":1,"h":1,"cards":[{"foot":[0,0],"verts":[0,0],"tris":[]}]})"));
    ASSERT_EQ(m.size(), 1u);
    const auto& s = m.at(0x4503fda03497fdc1ull);
    EXPECT_EQ(s.w, 47u);
    ASSERT_EQ(s.cards.size(), 1u);
    EXPECT_EQ(s.cards[0].tris, (std::vector<uint16_t>{1, 0, 3, 1, 3, 2}));
    EXPECT_EQ(s.cards[0].foot, (std::array<float, 2>{24, 37}));
    EXPECT_TRUE(
        cards::parse(card_doc(R"("00000000000000aa":{"w":1,"h":1,"cards":[{"verts":[0,0],"tris":[0,0,0]}]})")).empty());
    auto one = cards::parse_one_card(card_doc("", R"(["0036e4fdc199ea51","0036e4fdc199ea5","+036e4fdc199ea51"])"));
    EXPECT_EQ(one, (std::unordered_set<uint64_t>{0x0036e4fdc199ea51ull, 0x036e4fdc199ea51ull}));
    EXPECT_TRUE(cards::parse_one_card(R"({"one_card":["0036e4fdc199ea51"]})").empty());
    EXPECT_TRUE(cards::parse(R"({"one_card":[]})").empty());
}

TEST(Cards, BuiltinDocuments) {
    EXPECT_EQ(cards::builtin().size(), 1u);
    EXPECT_EQ(cards::builtin().at(0x4503fda03497fdc1ull).cards.size(), 1u);
    EXPECT_TRUE(cards::builtin_one_card().empty());
    EXPECT_EQ(lights::builtin().size(), 2u);
    EXPECT_EQ(lights::builtin().at(0x1dd649eee8a58362ull).points.size(), 2u);
}

}  // namespace
