#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "game/rules/save/codec.hpp"
#include "game/rules/save/fixture.hpp"
#include "game/rules/save/load.hpp"
#include "support/temp_dir.hpp"
#include "support/skip.hpp"
#include "support/game/rules/same_saved.hpp"

namespace rules::save {
namespace {

using namespace test;

TEST(SaveCodec, DemoGameRoundTripsThroughTheFile) {
    const playthrough::Game g = demo_game();
    const std::string file = save_bytes(g, "Round");
    auto decoded = decode(file);
    ASSERT_TRUE(decoded.ok()) << decoded.error().text();
    EXPECT_EQ(decoded->first.name, "Round");
    EXPECT_EQ(decoded->first.version, 12u);
    EXPECT_EQ(decoded->first.scenario, ScenarioRef(DemoRef{}));
    EXPECT_TRUE(morvek_test::same_saved(decoded->second, g));
    auto restored = restore(decoded->first, std::move(decoded->second), builtin(), nullptr);
    ASSERT_TRUE(restored.ok()) << restored.error().text();
    EXPECT_EQ(restored->world.name, g.world.name);
    EXPECT_EQ(restored->squad.size(), g.squad.size());
    // A second load re-derives the same generators.
    auto again = decode(file);
    ASSERT_TRUE(again.ok());
    auto second = restore(again->first, std::move(again->second), builtin(), nullptr);
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(second->rng.state, restored->rng.state);
    EXPECT_EQ(second->music_wait, restored->music_wait);
}

TEST(SaveCodec, DocumentFormAndEmbeddedMap) {
    playthrough::Game g = map_file_game();
    const record::Value doc = document(save_bytes(g));
    ASSERT_TRUE(doc.find("map"));
    auto bytes = unbase64(doc.find("map")->as_string());
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, map_file_bytes());
    // keep_xp is written even while off.
    const record::Value* rules = doc.find("game")->find("experimental");
    ASSERT_TRUE(rules && rules->find("keep_xp"));
    EXPECT_EQ(*rules->find("keep_xp"), record::Value(false));
    const record::Value& meta = *doc.find("meta");
    for (const char* absent : {"mod", "battle_foe", "replay"}) EXPECT_FALSE(meta.find(absent)) << absent;

    // Bytes that no longer match the reference, and demo games, embed nothing.
    g.map_bytes = std::make_shared<const std::vector<uint8_t>>(3, uint8_t{1});
    EXPECT_FALSE(document(save_bytes(g)).find("map"));
    EXPECT_FALSE(document(save_bytes(demo_game())).find("map"));
}

TEST(SaveCodec, Base64Forms) {
    struct Case {
        std::string bytes, text;
    };
    for (const Case& c : {Case{"", ""}, Case{"a", "YQ=="}, Case{"ab", "YWI="}, Case{"abc", "YWJj"},
                          Case{std::string("\0\xff\x10", 3), "AP8Q"}}) {
        EXPECT_EQ(base64(c.bytes), c.text);
        EXPECT_EQ(unbase64(c.text), c.bytes) << c.text;
    }
    for (const char* bad : {"YWJjZ", "YQ==YWJj", "Y===", "YW=j", "YW J", "YW\nJ"}) EXPECT_FALSE(unbase64(bad)) << bad;
}

TEST(SaveCodec, FnvAndHashesAbove53Bits) {
    EXPECT_EQ(fnv1a(std::string_view()), 0xcbf29ce484222325ull);
    EXPECT_EQ(fnv1a(std::string_view("a")), 0xaf63dc4c8601ec8cull);
    playthrough::Game g = demo_game();
    g.origin = MapRef{"Big", 0xfffffffffffffff1ull};
    const record::Value doc = document(save_bytes(g));
    auto meta = record::from_value<SaveMeta>(*doc.find("meta"));
    ASSERT_TRUE(meta.ok());
    EXPECT_EQ(std::get<MapRef>(meta->scenario).hash, 0xfffffffffffffff1ull);
}

TEST(SaveCodec, MetaOfRefusesGamesItCannotName) {
    playthrough::Game g = demo_game();
    g.origin.reset();
    auto none = meta_of(g, SaveKind::Manual, "x");
    ASSERT_FALSE(none.ok());
    EXPECT_TRUE(none.error().is<SaveError::UnknownScenario>());
    g = demo_game();
    g.squad.clear();
    auto heroless = meta_of(g, SaveKind::Manual, "x");
    ASSERT_FALSE(heroless.ok());
    EXPECT_TRUE(heroless.error().is<SaveError::Mismatch>());
}

TEST(SaveCodec, FoeIdsAndAutosaveNames) {
    playthrough::Game g = playthrough::test::map_game();
    const world::World& w = g.world;
    ASSERT_FALSE(w.armies.empty());
    ASSERT_GE(w.locations.size(), 1u);
    EXPECT_EQ(foe_id(w, std::nullopt), "");
    EXPECT_EQ(foe_id(w, playthrough::Foe(playthrough::ArmyFoe{0})), "army:" + std::to_string(w.armies[0].uid));
    EXPECT_EQ(foe_id(w, playthrough::Foe(playthrough::ArmyFoe{99})), "army:index:99");
    EXPECT_EQ(foe_id(w, playthrough::Foe(playthrough::GarrisonFoe{99})), "location:99");
    const auto& l0 = w.locations[0];
    EXPECT_EQ(foe_id(w, playthrough::Foe(playthrough::GarrisonFoe{0})),
              l0.id ? "building:" + std::to_string(l0.id) : std::string("location:0"));

    EXPECT_EQ(autosave_foe("Black riders  #12"), "Black riders");
    EXPECT_EQ(autosave_foe("#3"), "");
    EXPECT_EQ(autosave_foe("Keep  "), "Keep");
    EXPECT_EQ(autosave_foe("Keep\t"), "Keep\t");
}

TEST(SaveCodec, CampaignAndPlayedMod) {
    playthrough::Game g = map_file_game();
    EXPECT_EQ(campaign_of(g), "Small");
    g.campaign = "Saga";
    EXPECT_EQ(campaign_of(g), "Saga");
    EXPECT_EQ(campaign_of(demo_game()), std::nullopt);

    set_played_mod(SaveMod{"hordes", "1.2"});
    const SaveMeta m = meta_for(demo_game());
    set_played_mod(std::nullopt);
    EXPECT_EQ(m.mod, (SaveMod{"hordes", "1.2"}));
    EXPECT_FALSE(meta_for(demo_game()).mod);
}

// An independent reader: Python's own bz2, json and base64.
TEST(SaveCodec, PythonReadsEveryFileWeWrite) {
    if (std::system("python3 -c 'import bz2, json, base64' >/dev/null 2>&1") != 0) MORVEK_SKIP_OR_FAIL("no python3");
    morvek_test::TempDir dir;
    playthrough::Game g = map_file_game();
    std::get<MapRef>(*g.origin).hash = fnv1a(map_file_bytes());
    morvek_test::write_file(dir / "map.mvsave", save_bytes(g));
    morvek_test::write_file(dir / "demo.mvsave", save_bytes(demo_game()));
    morvek_test::write_file(dir / "map.qmm", map_file_bytes());
    const std::string script = R"PY(
import base64, bz2, json, sys
folder = sys.argv[1]
def sorted_keys(pairs):
    keys = [k.encode() for k, _ in pairs]
    assert keys == sorted(keys), keys
    return dict(pairs)
for name in ("map", "demo"):
    raw = bz2.decompress(open(folder + "/" + name + ".mvsave", "rb").read())
    text = raw.decode("utf-8")
    doc = json.loads(text, object_pairs_hook=sorted_keys)
    assert list(doc) in (["game", "map", "meta"], ["game", "meta"]), list(doc)
    assert doc["meta"]["version"] == 12
    assert doc["game"]["experimental"]["keep_xp"] is False
    if name == "map":
        data = open(folder + "/map.qmm", "rb").read()
        assert base64.b64decode(doc["map"], validate=True) == data
        h = 0xcbf29ce484222325
        for b in data:
            h = ((h ^ b) * 0x100000001b3) % (1 << 64)
        assert doc["meta"]["scenario"]["Map"]["hash"] == h
    else:
        assert doc["meta"]["scenario"] == "Demo" and "map" not in doc
print("ok")
)PY";
    morvek_test::write_file(dir / "check.py", script);
    const std::string cmd = "python3 " + (dir / "check.py").string() + " " + dir.path().string() + " 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_TRUE(p);
    std::string out;
    char buf[256];
    while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    EXPECT_EQ(::pclose(p), 0) << out;
    EXPECT_EQ(out, "ok\n");
}

}  // namespace
}  // namespace rules::save
