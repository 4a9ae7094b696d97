#include <gtest/gtest.h>

#include <functional>

#include "core/i18n/lang.hpp"
#include "game/rules/recording/hook.hpp"
#include "game/rules/save/fixture.hpp"
#include "game/rules/save/load.hpp"
#include "game/rules/triggers/story.hpp"
#include "support/temp_dir.hpp"
#include "game/rules/recording/capture.hpp"

namespace rules::save {
namespace {

using namespace test;

std::string damaged_text(const std::string& file) {
    auto d = decode(file);
    EXPECT_FALSE(d.ok());
    if (d.ok()) return {};
    EXPECT_TRUE(d.error().is<SaveError::Damaged>()) << d.error().text();
    return d.error().text();
}

SaveResult<playthrough::Game> load_bytes(const std::string& file, const Install* install = nullptr) {
    auto d = decode(file);
    if (!d) return base::err(d.error());
    return restore(d->first, std::move(d->second), builtin(), install);
}

std::string error_of(const SaveResult<playthrough::Game>& r) {
    return r.ok() ? std::string("loaded") : r.error().text();
}

TEST(SaveLoad, DamagedFilesSayWhy) {
    const std::string empty = damaged_text("");
    const std::string not_bz = damaged_text("this is not bzip2 at all");
    const std::string not_json = damaged_text(*pack_with("{not json", 6));
    const std::string cut = damaged_text(save_bytes(demo_game()).substr(0, 200));
    EXPECT_NE(empty, not_bz);
    EXPECT_NE(not_bz, not_json);
    EXPECT_NE(not_bz, cut);
    EXPECT_NE(damaged_text(*pack_with("{\"meta\":{}}", 6)), not_json);
}

// A save whose reading fails names the damaged part in the player's words;
// the reader's own account (record, field, line) stays for the log.
TEST(SaveLoad, ADamagedPartIsNamedInThePlayersWordsAndTheReadersAccountIsKeptForTheLog) {
    const std::string file = save_bytes(demo_game());
    struct Case {
        std::string what;
        std::function<void(record::Value&)> damage;
        std::string part;
    };
    const Case cases[] = {
        {"the save's time", [](record::Value& d) { d["meta"]["saved_at"] = "soon"; },
         "its description (name, scenario and time)"},
        {"the hero's cell", [](record::Value& d) { d["game"]["location"] = "nowhere"; }, "the hero's place on the map"},
        {"a unit of the hero's army", [](record::Value& d) { d["game"]["squad"].as_array()[0]["def"] = "spearman"; },
         "the hero's army"},
        {"the gold", [](record::Value& d) { d["game"]["gold"] = "lots"; }, "the treasury"},
        {"the explored map", [](record::Value& d) { d["game"]["fog"] = 5; }, "the explored map"},
        {"a key with no name of its own", [](record::Value& d) { d["game"]["archetype"] = "knight"; },
         "the game's state"},
        {"the carried map", [](record::Value& d) { d["map"] = 7; }, "the map it carries"},
    };
    for (const Case& c : cases) {
        record::Value doc = document(file);
        c.damage(doc);
        auto r = decode(repack(doc));
        ASSERT_FALSE(r.ok()) << c.what;
        ASSERT_TRUE(r.error().is<SaveError::Damaged>()) << c.what << ": " << r.error().text();
        EXPECT_EQ(r.error().text(), "the save is damaged: " + c.part) << c.what;
        // The log line holds the reader's account after the player's words.
        const std::string logged = r.error().log_text();
        EXPECT_TRUE(logged.starts_with(r.error().text() + " (")) << logged;
        EXPECT_NE(logged.find("line 1 column"), std::string::npos) << logged;
    }
    auto garbled = decode(*pack_with("{\"meta\": {\"version\": 12", 6));
    ASSERT_FALSE(garbled.ok());
    EXPECT_EQ(garbled.error().text(), "the save is damaged: its text is cut short or garbled");
    i18n::set_lang(i18n::Lang::Russian);
    EXPECT_EQ(garbled.error().text(), "сохранение повреждено: его текст обрезан или искажён");
    i18n::set_lang(i18n::Lang::English);
}

// A demo save restored over content without the demo's units (an
// install's) is refused with the units named, never a crash.
TEST(SaveLoad, ADemoSaveOverContentWithoutTheDemosUnitsSaysWhy) {
    const playthrough::Game g = demo_game();
    auto d = decode(save_bytes(g));
    ASSERT_TRUE(d.ok()) << d.error().text();
    const content::Content& c = *g.content;
    auto units = c.units;
    std::erase_if(units, [&](const auto& u) { return c.unit_key(u.global_index) == "bandit"; });
    auto bare = std::make_shared<const content::Content>(units, c.items, c.spells, c.options, c.formation);
    auto r = restore(d->first, std::move(d->second), bare, nullptr);
    EXPECT_EQ(error_of(r),
              "the save does not fit the map or the data: the demo world needs units the game data lacks: bandit");
}

TEST(SaveLoad, BytesAfterTheStreamAreIgnored) {
    auto d = decode(save_bytes(demo_game()) + "trailing garbage");
    EXPECT_TRUE(d.ok()) << d.error().text();
}

TEST(SaveLoad, BombIsRefusedAtTheCap) {
    const std::string bomb = morvek_test::read_file(std::string(MORVEK_TEST_DATA) + "/rules/save/bomb.mvsave");
    ASSERT_FALSE(bomb.empty());
    EXPECT_LT(bomb.size(), 64u * 1024);
    auto d = decode(bomb);
    ASSERT_FALSE(d.ok());
    EXPECT_NE(d.error().text().find("too large"), std::string::npos) << d.error().text();
    EXPECT_FALSE(decode_meta(bomb).ok());
}

TEST(SaveLoad, ATighterCapRefusesWhatTheDefaultTakes) {
    const std::string file = save_bytes(demo_game());
    ASSERT_TRUE(decode(file).ok());
    const std::size_t inflated = unpack(file)->size();
    for (auto cap : {inflated - 1, inflated}) {
        auto d = decode(file, cap);
        EXPECT_EQ(d.ok(), cap == inflated) << cap;
        EXPECT_EQ(decode_meta(file, cap).ok(), cap == inflated) << cap;
    }
    // The document's text, once unpacked, reads as the file does.
    auto text = decode_text(*unpack(file));
    ASSERT_TRUE(text.ok());
    EXPECT_TRUE(text->first == decode(file)->first);
}

TEST(SaveLoad, VersionsOutsideTheRangeAreRefusedBeforeTheGame) {
    record::Value doc = document(save_bytes(demo_game()));
    for (uint32_t v : {0u, 13u}) {
        doc["meta"]["version"] = v;
        doc["game"] = "not a game";  // never read
        auto d = decode(repack(doc));
        ASSERT_FALSE(d.ok());
        ASSERT_TRUE(d.error().is<SaveError::Version>());
        const std::string t = d.error().text();
        EXPECT_NE(t.find("format " + std::to_string(v)), std::string::npos) << t;
        EXPECT_NE(t.find("reads 12"), std::string::npos) << t;
    }
}

// Older saves: spells in lists move onto the slots for versions up to 6.
TEST(SaveLoad, OlderVersionsMigrateSpells) {
    struct Case {
        uint32_t version;
        bool migrated;
    };
    for (const Case c : {Case{3, true}, Case{6, true}, Case{7, false}, Case{12, false}}) {
        playthrough::Game g = demo_game();
        g.squad[0].spells[0] = units::SpellSlot{9, 100};
        g.squad[0].spells[2] = units::SpellSlot{4, 5};
        record::Value doc = document(save_bytes(g));
        doc["meta"]["version"] = c.version;
        doc["game"]["map_start"] = 1000u;
        // The hero's own spell 4 (slot 2) is overwritten; spell 7 for all has no end.
        doc["game"]["effects"] =
            record::Value(record::Array{record::Value(record::Object{{"spell", 4u}, {"until", 77u}, {"leader", true}}),
                                        record::Value(record::Object{{"spell", 7u}})});
        auto r = load_bytes(repack(doc));
        ASSERT_TRUE(r.ok()) << r.error().text();
        EXPECT_EQ(r->effects.empty(), c.migrated) << c.version;
        const auto& slots = r->squad[0].spells;
        if (c.migrated) {
            EXPECT_EQ(slots[2], (units::SpellSlot{4, 77})) << c.version;
            EXPECT_EQ(slots[1], (units::SpellSlot{7, 1000 + 156588})) << c.version;
        } else {
            EXPECT_EQ(slots[2], (units::SpellSlot{4, 5})) << c.version;
            EXPECT_FALSE(slots[1]) << c.version;
        }
    }
}

TEST(SaveLoad, MigrationSkipsFullUnitsAndKeepsTheLeaderAlone) {
    playthrough::Game g = playthrough::test::map_game();
    ASSERT_GE(g.squad.size(), 2u);
    for (auto& s : g.squad[1].spells) s = units::SpellSlot{1, 1};
    g.effects = {magic::ActiveSpell{3, 50, true}, magic::ActiveSpell{5, 60, false}};
    migrate_spells(g);
    EXPECT_EQ(g.squad[0].spells[0], (units::SpellSlot{3, 50}));
    EXPECT_EQ(g.squad[0].spells[1], (units::SpellSlot{5, 60}));
    for (const auto& s : g.squad[1].spells) EXPECT_EQ(s, (units::SpellSlot{1, 1}));
}

TEST(SaveLoad, KeepXpKeyTellsOlderSaves) {
    record::Value doc = document(save_bytes(demo_game()));
    auto with = load_bytes(repack(doc));
    ASSERT_TRUE(with.ok());
    EXPECT_FALSE(with->keep_xp_unstated);
    doc["game"]["experimental"].as_object().erase("keep_xp");
    auto without = decode(repack(doc));
    ASSERT_TRUE(without.ok());
    EXPECT_TRUE(without->second.keep_xp_unstated);
}

TEST(SaveLoad, MapSavesFindTheirMap) {
    morvek_test::TempDir dir;
    const std::string map = map_file_bytes();
    const std::string file = save_bytes(map_file_game());
    record::Value bare = document(file);
    bare.as_object().erase("map");
    const std::string without_copy = repack(bare);

    const Install same = install_with_map(dir / "same", "Small", map);
    const Install edited = install_with_map(dir / "edited", "Small", map + "x");
    const Install empty = install_with_map(dir / "empty", "", "");
    struct Case {
        const char* what;
        const std::string* file;
        const Install* install;
        std::string want;
    };
    const Case cases[] = {
        {"install map", &without_copy, &same, "loaded"},
        {"embedded, map missing", &file, &empty, "loaded"},
        {"embedded, map edited", &file, &edited, "loaded"},
        {"neither, name absent", &without_copy, &empty,
         "the scenario's map file \"Small.QMm\" is missing from the game folder (Maps_Rus)"},
        {"neither, name present", &without_copy, &edited, "the map \"Small\" has changed since the game was saved"},
        {"no install", &file, nullptr, "this save needs your Quelmarch install: set MORVEK_QM_DIR"},
    };
    for (const Case& c : cases) {
        auto r = load_bytes(*c.file, c.install);
        EXPECT_EQ(error_of(r), c.want) << c.what;
        if (r.ok()) {
            ASSERT_TRUE(r->map_bytes);
            EXPECT_EQ(std::string((*r->map_bytes)->begin(), (*r->map_bytes)->end()), map) << c.what;
            EXPECT_EQ(r->origin, (ScenarioRef(MapRef{"Small", fnv1a(map)})));
        }
    }
    record::Value bad = document(file);
    for (const char* map_text : {"YWJjZ", "YQ==YWJj", "Y==="}) {
        bad["map"] = map_text;
        EXPECT_EQ(error_of(load_bytes(repack(bad), &same)), "the save is damaged: the save's map is not base64");
    }
}

// A hero who starts aboard his ship (on a pond no foot may enter) walks his
// first step for what the start noted, nothing; saved and loaded before that
// step, he walks it for the same.
TEST(SaveLoad, AStartAboardSavedBeforeItsFirstStepWalksItAlike) {
    qm::qmm::Scenario s = small_map();
    auto& hc = s.header.hero_classes[1];
    hc.start_x = 13;
    hc.start_y = 8;
    hc.start_building = 0;
    playthrough::test::seed_events(77);
    playthrough::Game started = playthrough::Game::from_scenario(builtin(), s, 1);
    playthrough::test::seed_events(std::nullopt);
    const auto payload = s.to_payload();
    const std::string bytes(payload.begin(), payload.end());
    started.set_map(MapRef{"Pond", fnv1a(bytes)},
                    std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end()));
    ASSERT_TRUE(started.aboard());
    morvek_test::TempDir dir;
    const Install empty = install_with_map(dir.path(), "", "");
    auto loaded = load_bytes(save_bytes(started), &empty);
    ASSERT_TRUE(loaded.ok()) << loaded.error().text();
    const playthrough::Budget always = [] { return true; };
    const auto first_step = [&](playthrough::Game& g) {
        EXPECT_TRUE(g.set_destination(14, 8));
        const double start = g.clock.minutes;
        for (int i = 0; i < 50 && (g.tile() == map::Cell{13, 8} || g.pause); ++i) (void)g.tick_within(always, 0.15f);
        EXPECT_EQ(g.tile(), (map::Cell{14, 8}));
        return g.clock.minutes - start;
    };
    EXPECT_EQ(first_step(started), 0.0) << "the pond's cell costs a foot nothing";
    EXPECT_EQ(first_step(*loaded), 0.0);
}

TEST(SaveLoad, PackageSavesNeedTheirPackage) {
    playthrough::Game g = playthrough::test::map_game();
    const qm::qmm::Scenario scenario = small_map();
    const triggers::Story story;
    OpenPackage opened{"tales", "2", 42, "first", &scenario, &story};
    g.origin = PackRef{"tales", "2", 42, "/packs/tales", "first"};
    const std::string file = save_bytes(g);
    EXPECT_FALSE(document(file).find("map"));
    morvek_test::TempDir dir;
    Install install = install_with_map(dir.path(), "", "");
    const std::string need = "this save needs the package tales 2: open it and load the save again";
    EXPECT_EQ(error_of(load_bytes(file, &install)), need);
    OpenPackage other = opened;
    other.version = "3";
    install.opened = &other;
    EXPECT_EQ(error_of(load_bytes(file, &install)), need);
    install.opened = &opened;
    EXPECT_EQ(error_of(load_bytes(file, &install)), "loaded");
}

TEST(SaveLoad, SavesThatDoNotFitAreMismatches) {
    const std::string prefix = "the save does not fit the map or the data: ";
    playthrough::Game events = demo_game();
    events.script = events::EventEngine{};
    EXPECT_EQ(error_of(load_bytes(save_bytes(events))), prefix + "events saved for the demo");
    playthrough::Game fog = demo_game();
    fog.fog = fog::Fog::of_size(fog.fog.w + 1, fog.fog.h, fog.fog.enabled);
    EXPECT_EQ(error_of(load_bytes(save_bytes(fog))), prefix + "the map's size differs");
}

TEST(SaveLoad, HeroLessSaveRecordsNoGameStart) {
    record::Value doc = document(save_bytes(demo_game()));
    doc["game"]["squad"] = record::Value::array();
    morvek_test::Capture capture;
    EXPECT_EQ(error_of(load_bytes(repack(doc))), "the save does not fit the map or the data: no hero");
    for (const auto& e : capture.entries())
        EXPECT_FALSE(std::holds_alternative<recording::stream::GameStart>(e.input))
            << "a failed load recorded a game start";
}

TEST(SaveLoad, LoadReadsTheFile) {
    morvek_test::TempDir dir;
    auto missing = load(dir / "none.mvsave", builtin(), nullptr);
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error().is<SaveError::Io>());
    morvek_test::write_file(dir / "a.mvsave", save_bytes(demo_game()));
    EXPECT_TRUE(load(dir / "a.mvsave", builtin(), nullptr).ok());
}

TEST(SaveErrors, TextsInBothLanguages) {
    struct Case {
        SaveError error;
        std::string en, ru;
    };
    const Case cases[] = {
        {SaveError::Io{"disk full"}, "cannot read or write the save: disk full",
         "не удаётся прочитать или записать сохранение: disk full"},
        {SaveError::Damaged{"x", {}}, "the save is damaged: x", "сохранение повреждено: x"},
        {SaveError::Damaged{"the hero's army", "struct Unit, field \"def\": invalid type"},
         "the save is damaged: the hero's army", "сохранение повреждено: армия героя"},
        {SaveError::Version{13}, "the save is from another version (format 13, this one reads 12)",
         "сохранение из другой версии (формат 13, эта версия читает 12)"},
        {SaveError::UnknownScenario{}, "this game's scenario is unknown, it cannot be saved",
         "сценарий этой игры неизвестен, её нельзя сохранить"},
        {SaveError::NoInstall{}, "this save needs your Quelmarch install: set MORVEK_QM_DIR",
         "для этого сохранения нужна ваша установленная Quelmarch: задайте MORVEK_QM_DIR"},
        {SaveError::NeedPackage{"tales 2"}, "this save needs the package tales 2: open it and load the save again",
         "для этого сохранения нужен пакет tales 2: откройте его и загрузите сохранение снова"},
        {SaveError::MapMissing{"Isle"},
         "the scenario's map file \"Isle.QMm\" is missing from the game folder (Maps_Rus)",
         "файла карты сценария «Isle.QMm» нет в папке игры (Maps_Rus)"},
        {SaveError::MapChanged{"Isle"}, "the map \"Isle\" has changed since the game was saved",
         "карта «Isle» изменилась с тех пор, как игра была сохранена"},
        {SaveError::Mismatch{"y"}, "the save does not fit the map or the data: y",
         "сохранение не подходит к карте или данным: y"},
        {SaveError::MissingContent{"Trip", SaveMod{"m", "1"}, map_refs::Unknown{{301}, {12}}},
         "The save «Trip» uses units or items that are not in your game (units 301; items 12). It was made with "
         "another mod: choose that mod and load it again.",
         "Сохранение «Trip» использует отряды или предметы, которых нет в вашей игре (отряды 301; предметы 12). "
         "Оно сделано с другим модом: выберите этот мод и загрузите его снова."},
        {SaveError::TooMany{}, "there are 50 unpinned saves already: save over one, delete one or pin one",
         "незакреплённых сохранений уже 50: сохраните поверх одного, удалите или закрепите одно"},
        {SaveError::Pinned{}, "that save is pinned: unpin it first",
         "это сохранение закреплено: сначала открепите его"},
    };
    const auto before = i18n::override_lang();
    for (const Case& c : cases) {
        i18n::set_override(i18n::Lang::English);
        EXPECT_EQ(c.error.text(), c.en);
        i18n::set_override(i18n::Lang::Russian);
        EXPECT_EQ(c.error.text(), c.ru);
    }
    i18n::set_override(before);
}

}  // namespace
}  // namespace rules::save
