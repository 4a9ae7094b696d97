#include "formats/qm/install/install.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "formats/qm/install/game_files.hpp"
#include "formats/qm/install/locate.hpp"
#include "formats/qm/install/log_lines.hpp"
#include "formats/qm/install/problem.hpp"
#include "formats/qm/install/synthetic.hpp"
#include "formats/qm/install/tree.hpp"
#include "formats/qm/qmm/container.hpp"
#include "formats/qm/qmm/scenario.hpp"

namespace {

namespace fs = std::filesystem;
using namespace testtree;
using qm::install::PlayOptions;
using qm::install::QmInstall;

// A temporary HOME whose Documents/Quelmarch holds the install, with no
// variable or remembered path in the way.
struct InstallHome {
    TempDir dir;
    EnvVar home{"HOME", dir.path().string()};
    EnvVar qm_dir{"MORVEK_QM_DIR", std::nullopt};
    EnvVar config{"MORVEK_CONFIG_DIR", (dir / "config").string()};
    EnvVar hub{"MORVEK_HUB_DIR", std::nullopt};
    fs::path install() const { return dir / "Documents/Quelmarch"; }
};

// A small map written by the map writer, titled with its number.
std::string map_file(int i) {
    qm::qmm::Scenario sc;
    sc.header.width = 3;
    sc.header.height = 2;
    sc.terrain.assign(6, static_cast<uint8_t>(i));
    sc.texts[0] = "Карта " + std::to_string(i);
    auto file = qm::qmm::container::encode(qm::qmm::container::DEFAULT_TAG, sc.to_payload());
    return std::string(file.begin(), file.end());
}

size_t count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

TEST(InstallLoad, TablesMapsOptionsAndBuild) {
    TempDir t;
    SyntheticInstall s;
    s.units = 4;
    s.items = 3;
    s.spells = 2;
    s.maps = 0;
    s.options = {"[Options]", "OptValue10=1", "OptValue11=0"};
    s.exe_probe = 0xE9;
    s.write_to(t.path());
    write(t / "Maps_Rus/b.qmm", "");
    write(t / "Maps_Rus/A.QMM", "");
    write(t / "Maps_Rus/c.qmm.bak", "");
    std::vector<std::string> eng;
    for (int i = 1; i <= 4; ++i) {
        eng.push_back("[Воин " + std::to_string(i) + "]");
        eng.push_back("Name=Knight " + std::to_string(i));
    }
    write(t / "eng_units.ini", cp1251_lines(eng));

    auto in = QmInstall::load(t.path());
    ASSERT_TRUE(in.ok()) << in.error().text();
    EXPECT_EQ(in->folder, t.path());
    EXPECT_EQ(in->units.size(), 4u);
    EXPECT_EQ(in->units[0].name, "Воин 1");
    EXPECT_EQ(in->artefacts.size(), 3u);
    EXPECT_EQ(in->spells.size(), 2u);
    ASSERT_EQ(in->maps.size(), 2u);
    EXPECT_EQ(in->maps[0].name, "A");
    EXPECT_EQ(in->maps[1].name, "b");
    EXPECT_EQ(in->play, (PlayOptions{true, false}));
    EXPECT_EQ(in->options.item_sale_cost, 100);
    // The probe byte is a near jump: the Hearthmend build, whatever the ini says.
    EXPECT_FALSE(in->options.drain_rule_battle);
    EXPECT_EQ(in->unit_picture_frame(3), 2u);
    // The English copy of the unit table beside the Russian one.
    ASSERT_TRUE(in->english);
    EXPECT_EQ(in->english->english("Воин 2"), "Knight 2");
    EXPECT_EQ(in->unit_picture_frame(99), std::nullopt);

    write(t / "Quelmarch.exe", std::string(10, 'x'));
    EXPECT_FALSE(QmInstall::load(t.path())->options.drain_rule_battle);  // the ini has MinSpellLife
}

TEST(InstallLoad, DrainRule) {
    TempDir t;
    auto global = [](std::vector<std::string> lines) { return qm::text::ini::Ini::from_cp1251(cp1251_lines(lines)); };
    const auto with_key = global({"[GlobalOptions]", "MinSpellLife=1"});
    const auto key_in_first_only = global({"[GlobalOptions]", "MinSpellLife=1", "[GlobalOptions]", "X=1"});
    EXPECT_FALSE(qm::install::drain_rule(t.path(), with_key));
    EXPECT_TRUE(qm::install::drain_rule(t.path(), key_in_first_only));
    EXPECT_TRUE(qm::install::drain_rule(t.path(), global({"[globaloptions]", "MinSpellLife=1"})));

    std::string exe = testpe::pe(true, 0x84000, 0x1000, 0x200, 0x1400);
    exe[0x666] = '\x90';
    write(t / "QUELMARCH.EXE", exe);
    EXPECT_TRUE(qm::install::drain_rule(t.path(), with_key));
    // The address outside every section: the ini decides.
    write(t / "QUELMARCH.EXE", testpe::pe(true, 0x90000, 0x1000, 0x200, 0x1400));
    EXPECT_FALSE(qm::install::drain_rule(t.path(), with_key));
    // Mapped past the end of the file: the ini decides.
    write(t / "QUELMARCH.EXE", testpe::pe(true, 0x84000, 0x1000, 0x200, 0x600));
    EXPECT_TRUE(qm::install::drain_rule(t.path(), key_in_first_only));
    // The probed byte far past the headers.
    exe = testpe::pe(true, 0x84000, 0x1000, 0x30000, 0x40000);
    exe[0x30466] = '\x90';
    write(t / "QUELMARCH.EXE", exe);
    EXPECT_TRUE(qm::install::drain_rule(t.path(), with_key));
    exe[0x30466] = '\xE9';
    write(t / "QUELMARCH.EXE", exe);
    EXPECT_FALSE(qm::install::drain_rule(t.path(), key_in_first_only));
}

TEST(InstallLoad, PlayOptions) {
    auto opts = [](std::vector<std::string> lines) {
        return PlayOptions::from_ini(qm::text::ini::Ini::from_cp1251(cp1251_lines(lines)));
    };
    EXPECT_EQ(opts({}), (PlayOptions{false, true}));
    EXPECT_EQ(opts({"[Options]"}), (PlayOptions{false, true}));
    EXPECT_EQ(opts({"[Options]", "OptValue11="}), (PlayOptions{false, false}));
    EXPECT_EQ(opts({"[Options]", "OptValue11=01", "OptValue10=01"}), (PlayOptions{true, true}));
    EXPECT_EQ(opts({"[Options]", "OptValue10=1", "OptValue10="}), (PlayOptions{false, true}));
    EXPECT_EQ(opts({"[Options]", "OptValue11=0", "[Options]", "X=1"}), (PlayOptions{false, true}));
    EXPECT_EQ(opts({"[Options]", "OptValue9=01"}), (PlayOptions{false, true, true}));
    EXPECT_EQ(opts({"[Options]", "OptValue9=1", "OptValue9="}), (PlayOptions{false, true, false}));
    EXPECT_EQ(opts({"[Options]", "OptValue9=2"}), (PlayOptions{false, true, false}));
    TempDir none;
    EXPECT_EQ(PlayOptions::read(none.path()), (PlayOptions{false, true}));
}

TEST(InstallLoad, SpellsCountEverySection) {
    TempDir t;
    SyntheticInstall s;
    s.write_to(t.path());
    std::vector<std::string> lines;
    for (int i = 1; i <= 7; ++i) {
        lines.push_back("[S" + std::to_string(i) + "]");
        lines.push_back("Name=Spell " + std::to_string(i));
        lines.push_back("Type=LifeMagic");
        if (i != 5) lines.push_back("CostGold=10");
    }
    write(t / "rus_spells.ini", cp1251_lines(lines));
    fs::remove(t / "Rus_Spells.ini");
    auto in = QmInstall::load(t.path());
    ASSERT_TRUE(in.ok()) << in.error().text();
    ASSERT_EQ(in->spells.size(), 6u);
    EXPECT_EQ(in->spells[4].id, 6);
    EXPECT_EQ(in->spells[4].name, "Spell 6");
}

TEST(InstallLoad, MissingTablesFail) {
    for (const char* name : {"_Global.ini", "Rus_Units.ini", "Rus_Artefacts.ini", "Rus_Spells.ini"}) {
        TempDir t;
        SyntheticInstall().write_to(t.path());
        fs::remove(t / name);
        auto in = QmInstall::load(t.path());
        ASSERT_FALSE(in.ok()) << name;
        EXPECT_EQ(in.error().text(), "cannot read " + (t / name).string() + ": entity not found");
    }
    TempDir t;
    SyntheticInstall().write_to(t.path());
    fs::remove_all(t / "Maps_Rus");
    EXPECT_EQ(QmInstall::load(t.path()).error().text(),
              "cannot read " + (t / "Maps_Rus").string() + ": entity not found");
}

TEST(InstallFromEnv, LoadsAndLogs) {
    InstallHome h;
    SyntheticInstall s;
    s.maps = 3;
    s.map_bytes = map_file;
    s.write_to(h.install());
    LogLines log;
    auto in = QmInstall::from_env();
    auto lines = log.take();
    ASSERT_TRUE(in.ok()) << in.error().text();
    EXPECT_EQ(in->folder, h.install());
    EXPECT_EQ(qm::install::base_dir(), h.install());
    EXPECT_EQ(count(lines, "install: " + h.install().string()), 1u);
    EXPECT_EQ(count(lines, "install loaded: 3 units, 2 items, 2 spells, 3 maps"), 1u);
    ASSERT_EQ(in->maps.size(), 3u);
    auto map = in->maps[2].load();
    ASSERT_TRUE(map.ok()) << map.error().text();
    EXPECT_EQ(map->texts[0], "Карта 2");
    EXPECT_EQ(map->terrain_at(2, 1), 2);
}

TEST(InstallFromEnv, FailuresLeaveTheirProblem) {
    InstallHome h;
    {
        LogLines log;
        auto in = QmInstall::from_env();
        ASSERT_FALSE(in.ok());
        EXPECT_EQ(in.error().text(),
                  "no Quelmarch install found: Set MORVEK_QM_DIR to the game's folder (in a .env file beside Morvek, "
                  "or when you "
                  "start it), or put the game in ~/Documents/Quelmarch.");
        auto p = qm::install::problem();
        ASSERT_TRUE(p);
        EXPECT_EQ(p->kind, qm::install::Problem::Kind::NotFound);
        EXPECT_EQ(p->folder, qm::install::exe_folder());
        EXPECT_EQ(p->files, (std::vector<std::string>{"Maps_Rus/", "Rus_Units.ini"}));
    }
    SyntheticInstall().write_to(h.install());
    fs::remove(h.install() / "Rus_Spells.ini");
    {
        LogLines log;
        auto in = QmInstall::from_env();
        auto lines = log.take();
        ASSERT_FALSE(in.ok());
        const std::string text = "cannot read " + (h.install() / "Rus_Spells.ini").string() + ": entity not found";
        EXPECT_EQ(in.error().text(), text);
        EXPECT_EQ(count(lines, "install failed to load: " + text), 1u);
        EXPECT_EQ(qm::install::problem(), qm::install::Problem::load_failed(text));
    }
    // A required file missing by the manifest: nothing is loaded, even with every table intact.
    SyntheticInstall().write_to(h.install());
    qm::integrity::Manifest m;
    m.archive.top = "T";
    for (const char* rel : {"Rus_Units.ini", "_Global.ini", "Rus_Artefacts.ini", "Graphics/x.lit"})
        m.files.push_back(
            {rel, fs::exists(h.install() / rel) ? fs::file_size(h.install() / rel) : 1, std::string(64, '0')});
    LogLines log;
    auto in =
        qm::install::detail::from_env_with([&](const fs::path& p) { return qm::install::check_game_files(p, m); });
    auto lines = log.take();
    ASSERT_FALSE(in.ok());
    EXPECT_EQ(in.error().text(), "missing game files: Graphics/x.lit");
    EXPECT_EQ(count(lines, "install: " + h.install().string() + " lacks 1 game file(s)"), 1u);
    EXPECT_EQ(qm::install::problem(), qm::install::Problem::missing_files(h.install(), {"Graphics/x.lit"}));
    // A success leaves the last problem as it was.
    ASSERT_TRUE(QmInstall::from_env().ok());
    EXPECT_EQ(qm::install::problem(), qm::install::Problem::missing_files(h.install(), {"Graphics/x.lit"}));
}

TEST(InstallFromEnv, BeginLoadHandsItsSearchToTheFirstLoadOnly) {
    InstallHome h;
    SyntheticInstall().write_to(h.install());
    LogLines log;
    EXPECT_FALSE(qm::install::begin_load());
    ASSERT_TRUE(QmInstall::from_env().ok());
    ASSERT_TRUE(QmInstall::from_env().ok());
    auto lines = log.take();
    // One search by begin_load, none by the first load, one by the second.
    EXPECT_EQ(count(lines, "install: " + h.install().string()), 2u);
}

TEST(InstallFromEnv, LoadThreadSendsOnce) {
    InstallHome h;
    SyntheticInstall().write_to(h.install());
    auto loading = qm::install::spawn_load();
    ASSERT_TRUE(loading);
    std::optional<qm::QmResult<QmInstall>> got;
    for (int i = 0; i < 2000 && !got; ++i) {
        got = loading->poll();
        if (!got) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->ok());
    EXPECT_TRUE(loading->closed());
    EXPECT_FALSE(loading->poll());
}

}  // namespace
