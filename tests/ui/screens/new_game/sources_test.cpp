// Where the scenario list comes from: the install's maps, then the hub
// folder's maps, with duplicates, other mods' maps and damaged files left
// out and each map's language; the content's difficulty; and the picker's
// choices kept in "settings.json".
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "services/hub/guards.hpp"
#include "services/hub/mods/map_gate.hpp"
#include "core/platform/read_file.hpp"
#include "formats/qm/install/install.hpp"
#include "formats/qm/install/synthetic.hpp"
#include "game/rules/battle/battle.hpp"
#include "game/rules/battle/buff.hpp"
#include "support/env.hpp"
#include "support/temp_dir.hpp"
#include "ui/kit/text/language/settings.hpp"
#include "ui/screens/new_game/rows.hpp"
#include "ui/screens/new_game/scenario_entry.hpp"

namespace {

namespace fs = std::filesystem;

std::string payload(std::string title, uint32_t width = 24) {
    qm::qmm::Scenario s;
    s.header.width = width;
    s.header.height = 16;
    s.terrain.assign(size_t(width) * 16, 5);
    s.texts = {std::move(title), "", "", ""};
    const auto bytes = s.to_payload();
    return std::string(bytes.begin(), bytes.end());
}

void write(const fs::path& p, std::string_view bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

std::vector<std::string> names(const std::vector<ui::ScenarioEntry>& e) {
    std::vector<std::string> out;
    for (const auto& x : e) out.push_back(x.map_name + (x.base_beside_mod ? "*" : ""));
    return out;
}

TEST(ScenarioSources, InstallMapsThenHubMapsWithoutDuplicatesOrDamage) {
    morvek_test::TempDir t;
    const fs::path install_maps = t / "install" / "Maps_Rus", hub = t / "hub";
    write(install_maps / "Alpha.qmm", payload("Alpha"));
    write(install_maps / "Broken.qmm", "not a map");
    write(hub / "maps" / "Copy.qmm", payload("Alpha"));  // the same bytes as an install map
    write(hub / "maps" / "Fresh.qmm", payload("Fresh"));
    write(hub / "maps" / "Bad.QMM", "xx");
    write(hub / "maps" / "notes.txt", "x");
    qm::install::QmInstall in;
    in.maps = {{"Alpha", install_maps / "Alpha.qmm"}, {"Broken", install_maps / "Broken.qmm"}};
    ::testing::internal::CaptureStderr();
    const auto list = ui::scenarios_in(&in, hub, std::nullopt);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(names(list), (std::vector<std::string>{"Alpha", "Fresh"}));
    EXPECT_NE(log.find("Broken: "), std::string::npos) << log;
    EXPECT_NE(log.find("Bad: "), std::string::npos) << log;
    EXPECT_EQ(names(ui::scenarios_in(nullptr, hub, std::nullopt)), (std::vector<std::string>{"Copy", "Fresh"}))
        << "without an install the list is the hub's maps";
    EXPECT_TRUE(ui::hub_entries_in(&in, std::nullopt).empty());
    EXPECT_TRUE(ui::hub_entries_in(&in, t / "nowhere").empty());
}

// Without a mod in play, a hub map that needs an id the hub has not
// installed is left out of the list; one that needs an installed map plays
// without a mod and is listed.
TEST(ScenarioSources, AHubMapNeedingWhatIsNotInstalledIsLeftOut) {
    morvek_test::TempDir t;
    const fs::path hub = t / "hub";
    for (const char* name : {"Lost", "Free", "Second"})
        write(hub / "maps" / (std::string(name) + ".qmm"), payload(name));
    hub::Installed list;
    const auto put = [&](const std::string& id, const std::string& file, std::vector<std::string> needs) {
        hub::InstalledEntry e;
        e.version = "1";
        e.kind = hub::Kind::Map;
        e.files = {"maps/" + file};
        e.requires_ = std::move(needs);
        list.entries[id] = e;
    };
    put("lost", "Lost.qmm", {"gone"});
    put("free", "Free.qmm", {});
    put("second", "Second.qmm", {"free"});
    ASSERT_TRUE(hub::save_installed(hub, list));
    std::vector<std::string> shown = names(ui::scenarios_in(nullptr, hub, std::nullopt));
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"Free", "Second"}));
}

TEST(ScenarioSources, TheGateHidesOtherModsMapsAndFilesBaseMaps) {
    hub::mods::MapGate gate;
    gate.needs = {{"one", {"m1"}}, {"two", {"m2"}}};
    EXPECT_EQ(gate.group("One.qmm", false), 2) << "no mod in force: a map that needs a mod is hidden";
    EXPECT_EQ(gate.group("free.qmm", false), 0);
    EXPECT_EQ(gate.group("free.qmm", true), 2) << "equal to an install map";
    gate.active_chain = {"m1"};
    EXPECT_EQ(gate.group("one.qmm", false), 0) << "a map the chain's mod is needed by";
    EXPECT_EQ(gate.group("two.qmm", false), 2) << "it needs only a mod outside the chain";
    EXPECT_EQ(gate.group("free.qmm", false), 1) << "it needs no mod: beside the mod";
}

TEST(ScenarioSources, LanguageByCodeThenLettersThenFileName) {
    morvek_test::TempDir t;
    const std::string cyrillic = "Долгая дорога через северные горы";
    write(t / "ru.qmm", payload(cyrillic));
    write(t / "short_en.qmm", payload("Hi"));
    write(t / "short.qmm", payload("Hi"));
    const auto lang = [&](std::string name, std::optional<std::string_view> code) {
        auto e = ui::load_entry({name, t / (name + ".qmm")}, code);
        return e ? int(e->lang) : -1;
    };
    EXPECT_EQ(lang("ru", std::nullopt), ui::LANG_RU);
    EXPECT_EQ(lang("ru", " EN "), ui::LANG_EN) << "a stored code decides";
    EXPECT_EQ(lang("short_en", std::nullopt), ui::LANG_EN) << "too few letters: the file name";
    EXPECT_EQ(lang("short", std::nullopt), ui::LANG_UNKNOWN);
    EXPECT_EQ(lang("missing", std::nullopt), -1);
}

TEST(ScenarioSources, ImpossibleSetsTheDifficultyPercentage) {
    rules::content::Content c = rules::content::Content::builtin();
    const int32_t built = c.options.price_percent;
    ui::set_difficulty(c, std::nullopt);
    EXPECT_EQ(c.options.price_percent, built);
    ui::set_difficulty(c, true);
    EXPECT_EQ(c.options.price_percent, 100);
    ui::set_difficulty(c, false);
    EXPECT_EQ(c.options.price_percent, 120);
    EXPECT_EQ(ui::qm_content_of(nullptr, true), nullptr);
}

// The install's build reaches the battle through the content play makes of
// it: the Hearthmend build (a near jump at the probed byte) plays its rules,
// the other build the older ones; an elemental power of 300 hastens by 0 or 3.
TEST(ScenarioSources, TheInstallsBuildChoosesTheBattlesRules) {
    using rules::formation::Row;
    for (const auto& [probe, hearthmend] : {std::pair<unsigned char, bool>{0xE9, true}, {0x90, false}}) {
        morvek_test::TempDir t;
        testtree::SyntheticInstall s;
        s.maps = 0;
        s.exe_probe = probe;
        s.write_to(t.path());
        const auto install = qm::install::QmInstall::load(t.path());
        ASSERT_TRUE(install.ok()) << install.error().text();
        const auto content = ui::qm_content_of(&*install, std::nullopt);
        ASSERT_TRUE(content);
        const auto b = rules::battle::Battle::create(content,
                                                     {{0, rules::units::Unit::create(*content, 1, {Row::Front, 2})}},
                                                     {rules::units::Unit::create(*content, 2, {Row::Front, 2})}, true);
        EXPECT_EQ(b.hearthmend(), hearthmend) << int(probe);
        EXPECT_EQ(rules::battle::bless_effect(b.content->options, 1, 300).actions, hearthmend ? 0 : 3) << int(probe);
    }
}

TEST(KeptChoices, MarksAndRulesMergeIntoTheSettingsFile) {
    morvek_test::TempDir t;
    morvek_test::EnvVar dir{"MORVEK_SAVE_DIR", t.path().string()};
    const fs::path file = t / "settings.json";
    write(file, R"({"unknown_key": {"kept": true}, "tutorial_completed": true, "scenario_show": 2})");
    ui::new_game::Marks m = ui::new_game::load_marks();
    EXPECT_EQ(m.show, 2);
    m.favourites = {"Alpha"};
    m.order = 3;
    ui::new_game::keep_marks(m);
    std::string text = *platform::read_file(file);
    EXPECT_NE(text.find("unknown_key"), std::string::npos) << text;
    const ui::language::Settings s = ui::language::Settings::load();
    EXPECT_TRUE(s.tutorial_completed);
    EXPECT_EQ(s.favourite_scenarios, std::vector<std::string>{"Alpha"});
    EXPECT_EQ(s.scenario_order, 3);
    ASSERT_TRUE(ui::new_game::MARKS.slot());
    EXPECT_EQ(ui::new_game::MARKS.slot()->order, 3) << "the kept marks are installed";

    rules::content::ExperimentalRules r = s.experimental_rules;
    r.fast_ai = !r.fast_ai;
    ui::new_game::keep_rules(r);
    EXPECT_EQ(ui::language::Settings::load().experimental_rules, r);
    const auto before = fs::last_write_time(file);
    ui::new_game::keep_rules(r);
    EXPECT_EQ(fs::last_write_time(file), before) << "equal rules write nothing";
}

TEST(KeptChoices, AFileThatDoesNotParseIsKeptAsideBeforeItIsWritten) {
    morvek_test::TempDir t;
    morvek_test::EnvVar dir{"MORVEK_SAVE_DIR", t.path().string()};
    const fs::path file = t / "settings.json";
    const std::string broken = "{\"favourite_scenarios\": [\"a\", ";
    write(file, broken);
    ui::new_game::Marks m;
    m.favourites = {"b"};
    ui::new_game::keep_marks(m);
    rules::content::ExperimentalRules r;
    r.fast_ai = true;
    ui::new_game::keep_rules(r);
    // The player's bytes are safe beside the file, which reads again and
    // holds what this run chose.
    EXPECT_EQ(*platform::read_file(t / "settings.json.bad"), broken);
    EXPECT_EQ(ui::language::Settings::load().favourite_scenarios, std::vector<std::string>{"b"});
    EXPECT_TRUE(ui::language::Settings::load().experimental_rules.fast_ai);
    EXPECT_EQ(ui::new_game::MARKS.slot()->favourites, std::vector<std::string>{"b"}) << "kept for this run";
}

}  // namespace
