#include "authoring/studio/newpkg/newpkg.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

#include "core/i18n/tr.hpp"
#include "package_fixture.hpp"
#include "authoring/studio/worker.hpp"
#include "authoring/studio/workspace.hpp"
#include "authoring/pack_tools/open/open.hpp"
#include "game/rules/battle/battle.hpp"
#include "game/rules/playthrough/game.hpp"
#include "support/child.hpp"

namespace {

namespace fs = std::filesystem;
using studio_test::slurp;

TEST(NewPackage, SlugsAreLowerCaseWordsJoinedByHyphens) {
    const std::pair<const char*, const char*> cases[] = {{"Spring Raid", "spring-raid"},
                                                         {"  My First Pack! ", "my-first-pack"},
                                                         {"Главная", "new-package"},
                                                         {"--a__b--", "a-b"},
                                                         {"", "new-package"},
                                                         {"R2 D2", "r2-d2"}};
    for (const auto& [name, slug] : cases) EXPECT_EQ(studio::newpkg::slug(name), slug) << name;
}

TEST(NewPackage, MakesThePlayableStarterFiles) {
    morvek_test::TempDir parent{"newpkg"};
    auto made = studio::newpkg::create(parent.path(), "  Spring Raid ");
    ASSERT_TRUE(made) << made.error();
    EXPECT_EQ(made.value(), parent.path() / "Spring Raid");
    const std::string package = slurp(made.value() / "package.toml");
    EXPECT_EQ(std::count(package.begin(), package.end(), '\n'), 11);
    EXPECT_NE(package.find("id = \"spring-raid\"\n"), std::string::npos);
    const std::string map = slurp(made.value() / "maps/main/map.toml");
    EXPECT_EQ(map.size(), 699u);
    // The trigger that keeps the raiders in their camp names the army's own cell.
    const auto parsed = toml::parse(map);
    const auto triggers = toml::parse(slurp(made.value() / "triggers/main.toml"));
    ASSERT_TRUE(parsed && triggers);
    const auto* cell = parsed["army"][0]["cell"].as_array();
    const auto* goal = triggers["trigger"][0]["then"][0]["go_to"].as_array();
    ASSERT_TRUE(cell && goal);
    EXPECT_EQ(triggers["trigger"][0]["then"][0]["army_goal"].value<std::string>(),
              parsed["army"][0]["id"].value<std::string>());
    EXPECT_EQ(*goal, *cell);
    // The raiders are infantrymen, unit 8 of the built-in content.
    EXPECT_NE(map.find("unit = \"qm:infantryman\""), std::string::npos) << map;
    for (const char* lang : {"en", "ru"}) {
        const auto texts = toml::parse(slurp(made.value() / "texts" / (std::string(lang) + ".toml")));
        ASSERT_TRUE(texts) << lang;
        EXPECT_EQ(texts["package"]["title"].value<std::string>(), "Spring Raid");
    }
    const auto ru = toml::parse(slurp(made.value() / "texts/ru.toml"));
    EXPECT_EQ(ru["raiders"]["name"].value<std::string>(), "Разбойники");
    const std::string png = slurp(made.value() / "maps/main/terrain.png");
    auto grid = pack::terrain::decode(reinterpret_cast<const std::uint8_t*>(png.data()), png.size(),
                                      pack::terrain::Palette::defaults());
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid.value().width, 50u);
    EXPECT_EQ(grid.value().height, 50u);
    EXPECT_TRUE(
        std::all_of(grid.value().codes.begin(), grid.value().codes.end(), [](std::uint8_t c) { return c == 6; }));

    auto quoted = studio::newpkg::create(parent.path(), "The \"Big\" Raid");
    ASSERT_TRUE(quoted) << quoted.error();
    const auto texts = toml::parse(slurp(quoted.value() / "texts/en.toml"));
    ASSERT_TRUE(texts);
    EXPECT_EQ(texts["package"]["title"].value<std::string>(), "The \"Big\" Raid");
}

TEST(NewPackage, BadAndTakenNamesWriteNothing) {
    morvek_test::TempDir parent{"newpkg"};
    studio_test::put(parent / "taken/keep.txt", "mine");
    const std::string p = parent.path().string();
    const std::pair<std::string, std::string> cases[] = {
        {"   ", std::string(i18n::tr("The package needs a folder name."))},
        {"a/b", "a/b: not a folder name."},
        {"..", "..: not a folder name."},
        {".", ".: not a folder name."},
        {"taken", (parent.path() / "taken").string() + " already exists."},
    };
    for (const auto& [name, error] : cases) {
        auto made = studio::newpkg::create(parent.path(), name);
        ASSERT_FALSE(made) << name;
        EXPECT_EQ(made.error(), error);
    }
    EXPECT_EQ(studio::newpkg::create(parent.path() / "taken/keep.txt", "x").error(),
              p + "/taken/keep.txt: not a folder.");
    EXPECT_EQ(slurp(parent / "taken/keep.txt"), "mine");
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(parent.path())) ++entries;
    EXPECT_EQ(entries, 1u);
}

// The example's copy where its name is taken by a folder that is no
// package: refused, that folder as it was; a copy cut short before (its
// ".part" folder) is no copy: a whole one replaces it.
TEST(NewPackage, TheExamplesCopyRefusesATakenNameAndReplacesOneCutShort) {
    morvek_test::TempDir shipped{"example"}, parent{"packages"};
    studio_test::put(shipped / "hello/package.toml", "id = \"hello\"\n");
    studio_test::put(shipped / "hello/maps/a/map.toml", "title = \"A\"\n");
    studio_test::put(parent / "hello/notes.txt", "mine");
    const auto taken = studio::newpkg::copy_example(parent.path(), shipped / "hello");
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error(), (parent.path() / "hello").string() + " already exists.");
    EXPECT_EQ(slurp(parent / "hello/notes.txt"), "mine");
    fs::remove_all(parent / "hello");
    studio_test::put(parent / ".hello.part/package.toml", "half");
    const auto made = studio::newpkg::copy_example(parent.path(), shipped / "hello");
    ASSERT_TRUE(made) << made.error();
    EXPECT_EQ(made.value(), parent.path() / "hello");
    EXPECT_EQ(slurp(parent / "hello/package.toml"), "id = \"hello\"\n");
    EXPECT_EQ(slurp(parent / "hello/maps/a/map.toml"), "title = \"A\"\n");
    EXPECT_FALSE(fs::exists(parent / ".hello.part"));
}

TEST(NewPackage, OpensInAWorkspaceAndBuildsWithoutErrors) {
    morvek_test::TempDir parent{"newpkg"};
    auto made = studio::newpkg::create(parent.path(), "First");
    ASSERT_TRUE(made) << made.error();
    auto ws = studio::Workspace::open(made.value());
    ASSERT_TRUE(ws) << ws.error();
    EXPECT_EQ(ws.value().entries,
              (std::vector<std::string>{"maps/main/map.toml", "maps/main/terrain.png", "package.toml", "texts/en.toml",
                                        "texts/ru.toml", "triggers/main.toml"}));
    studio::worker::Real stages;
    auto fast = stages.fast(ws.value().job(std::string("main"), "en", nullptr));
    ASSERT_TRUE(fast) << fast.error();
    EXPECT_TRUE(fast.value().stale.empty());
    ASSERT_TRUE(fast.value().package);
    ASSERT_TRUE(fast.value().spans);
    EXPECT_EQ(fast.value().spans->spans.size(), 2u);
    const auto report = stages.check(*fast.value().package);
    for (const auto& d : report.diagnostics)
        EXPECT_NE(d.severity, pack::diag::Severity::Error) << d.file << ": " << d.message;
}

// The package's map started as the studio's Play starts it, with its one
// army; none when it does not open.
std::optional<rules::playthrough::Game> started(const fs::path& package) {
    auto opened = pack_tools::open::open(package, std::string("main"), "en", nullptr);
    if (!opened) {
        ADD_FAILURE() << opened.error();
        return std::nullopt;
    }
    auto content = std::make_shared<const rules::content::Content>(
        rules::content::Content::builtin().with_package(opened->units, opened->items));
    rules::playthrough::Game g = rules::playthrough::Game::from_scenario(content, opened->scenario, 0);
    opened->start(g);
    if (g.world.armies.size() != 1) {
        ADD_FAILURE() << g.world.armies.size() << " armies";
        return std::nullopt;
    }
    return g;
}

// The new package's battle, fought out by the AI for both sides as the
// quick battle does: the hero as the template makes him beats the raiders;
// alone (the template's first form) he lost every time.
rules::battle::Outcome raiders_battle(const fs::path& package) {
    auto started_game = started(package);
    if (!started_game) return rules::battle::Outcome::Ongoing;
    rules::playthrough::Game& g = *started_game;
    g.foe = rules::playthrough::ArmyFoe{0};
    rules::battle::Battle b = g.start_battle();
    const auto o = b.auto_play_to_end();
    return o;
}

TEST(NewPackage, ItsHeroBeatsTheRaidersAndAloneHeLost) {
    morvek_test::TempDir parent{"newpkg"};
    auto made = studio::newpkg::create(parent.path(), "Raid");
    ASSERT_TRUE(made) << made.error();
    EXPECT_EQ(raiders_battle(made.value()), rules::battle::Outcome::Victory);
    // Without his two troops, the first template's hero.
    const fs::path map = made.value() / "maps/main/map.toml";
    std::string text = slurp(map);
    const size_t at = text.find("troops = [{ unit = \"qm:halberdier\"");
    ASSERT_NE(at, std::string::npos);
    text.erase(at, text.find('\n', at) + 1 - at);
    morvek_test::write_file(map, text);
    EXPECT_EQ(raiders_battle(made.value()), rules::battle::Outcome::Defeat);
}

// Left to the world AI an army roams the map and runs from a hero it would
// lose to: the template's raiders stay on their cell day and night, where
// the hero walks to find them.
TEST(NewPackage, ItsRaidersHoldTheirCampWhileTheDaysPass) {
    morvek_test::TempDir parent{"newpkg"};
    auto made = studio::newpkg::create(parent.path(), "Raid");
    ASSERT_TRUE(made) << made.error();
    auto g = started(made.value());
    ASSERT_TRUE(g);
    const auto camp = g->world.armies[0].tile(g->world.tiles());
    EXPECT_EQ(camp, (std::pair<int32_t, int32_t>{40, 40}));
    for (int slice = 0; slice < 3 * 48; ++slice) {
        std::vector<rules::playthrough::Event> events;
        g->start_stretch(30.0);
        g->begin_slice(rules::playthrough::PASS, events, 30.0);
        while (!g->run_pause([] { return true; }, events)) {
        }
        ASSERT_EQ(g->world.armies.size(), 1u);
        ASSERT_EQ(g->world.armies[0].tile(g->world.tiles()), camp) << "half hour " << slice;
    }
}

}  // namespace
