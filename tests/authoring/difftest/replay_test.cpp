#include <gtest/gtest.h>

#include <filesystem>

#include <fstream>
#include <sstream>

#include "core/diag/thread.hpp"
#include "core/i18n/lang.hpp"
#include "core/record/value.hpp"
#include "authoring/difftest/cli.hpp"
#include "authoring/difftest/runner.hpp"
#include "core/platform/read_file.hpp"
#include "formats/qm/install/install.hpp"
#include "formats/qm/install/synthetic.hpp"
#include "game/rules/playthrough/fixture.hpp"
#include "game/rules/rng/rng.hpp"
#include "game/rules/save/scenario_ref.hpp"
#include "support/golden.hpp"
#include "support/temp_dir.hpp"

namespace {

using namespace difftest;

// A short scripted demo game: a walk, a wait, a day's turn and the windows
// it brings, and a few refusals that become notes.
constexpr const char* DEMO = R"(# demo
{"op":"new_game","map":" demo ","hero":2}
{"op":"click_map","x":6,"y":5}
{"op":"snapshot"}
{"op":"wait","hours":30}
{"op":"ok"}
{"op":"ok"}
{"op":"answer","yes":true}
{"op":"key","key":"Tab"}
{"op":"battle_pass"}
{"op":"equip","slot":0,"unit":0}
{"op":"click_map","x":-5,"y":-5}
)";

std::string write(const morvek_test::TempDir& dir, const std::string& name, const std::string& text) {
    const std::string path = (dir.path() / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::vector<Action> demo_actions() {
    morvek_test::TempDir dir;
    auto list = read_action_list(write(dir, "demo.jsonl", DEMO), std::nullopt, std::nullopt);
    EXPECT_TRUE(list) << list.error();
    return list ? *list : std::vector<Action>{};
}

Replay run(const std::vector<Action>& actions, const std::optional<std::vector<uint32_t>>& rng = std::nullopt) {
    auto r = replay_traced(nullptr, actions, rng);
    EXPECT_TRUE(r) << r.error();
    return r ? std::move(*r) : Replay{};
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

TEST(DiffReplay, ADemoGameTracesTheSameEveryTime) {
    const auto actions = demo_actions();
    const Replay a = run(actions);
    const Replay b = run(actions);
    ASSERT_EQ(a.states.size(), actions.size());
    EXPECT_EQ(state_text(a, true), state_text(b, true));
    EXPECT_EQ(run_text(a), run_text(b));
    morvek_test::expect_golden("difftest/demo_states.jsonl", state_text(a, true));
    morvek_test::expect_golden("difftest/demo_run.jsonl", run_text(a));
}

TEST(DiffReplay, RecordedGeneratorStatesRoundTripAndOnlyMoveLaterSteps) {
    const auto actions = demo_actions();
    const Replay plain = run(actions);
    morvek_test::TempDir dir;
    const std::string trace = write(dir, "trace.jsonl", state_text(plain, false));
    auto states = read_rng_states(trace);
    ASSERT_TRUE(states) << states.error();
    ASSERT_EQ(states->size(), actions.size());

    // Fed its own states back, a run is unchanged.
    const Replay fed = run(actions, *states);
    EXPECT_EQ(state_text(fed, false), state_text(plain, false));

    // A changed state after step 2 changes nothing up to step 2.
    auto changed = *states;
    changed[2] ^= 0x5a5a5a5au;
    const Replay moved = run(actions, changed);
    const auto before = lines(state_text(plain, false));
    const auto after = lines(state_text(moved, false));
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i <= 2; ++i) EXPECT_EQ(before[i], after[i]) << i;
    EXPECT_NE(before[3], after[3]);
}

struct BadStates {
    const char* text;
    const char* message;  // after "<path>: "
};

TEST(DiffReplay, RandomStateFilesAreCheckedLineByLine) {
    const BadStates cases[] = {
        {"{\"step\":0,\"rng\":1}\n\nnot json\n", "line 2: "},
        {"[1]\n", "line 1: no step"},
        {"{\"step\":-1,\"rng\":1}\n", "line 1: no step"},
        {"{\"step\":0.5,\"rng\":1}\n", "line 1: no step"},
        {"{\"step\":0}\n", "line 1: no rng"},
        {"{\"step\":0,\"rng\":\"1\"}\n", "line 1: no rng"},
        {"{\"step\":0,\"rng\":1}\n{\"step\":2,\"rng\":1}\n", "line 2: step 2, expected 1"},
    };
    morvek_test::TempDir dir;
    for (const BadStates& c : cases) {
        const std::string path = write(dir, "rng.jsonl", c.text);
        auto r = read_rng_states(path);
        ASSERT_FALSE(r) << c.text;
        EXPECT_EQ(r.error().rfind(path + ": " + c.message, 0), 0u) << r.error();
    }
    auto ok = read_rng_states(
        write(dir, "rng.jsonl", "\r\n {\"step\":0,\"rng\":4294967296,\"x\":[]} \r\n\n{\"step\":1,\"rng\":7}"));
    ASSERT_TRUE(ok) << ok.error();
    EXPECT_EQ(*ok, (std::vector<uint32_t>{0, 7}));
}

TEST(DiffReplay, OnlyTheTracingThreadsDrawsAreKept) {
    namespace trace = rules::rng::trace;
    trace::DRAWS.with_borrow_mut([](std::optional<std::vector<trace::Draw>>& d) { d.emplace(); });
    diag::spawn("drawer", [] {
        rules::rng::Rng other;
        other.random(10);
    }).join();
    rules::rng::Rng mine;
    mine.random(7);
    const auto draws = trace::DRAWS.with_borrow_mut([](std::optional<std::vector<trace::Draw>>& d) {
        auto out = *d;
        d.reset();
        return out;
    });
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].bound, 7);
}

TEST(DiffRunner, RefusesActionsWithoutAGameAndBadHeroes) {
    Runner r;
    EXPECT_EQ(r.apply(act::Ok{}), "no game: the list must start with new_game");
    EXPECT_EQ(r.apply(act::NewGame{"demo", 4, std::nullopt, std::nullopt}), "hero 4: 1, 2 or 3");
    EXPECT_EQ(r.apply(act::NewGame{"Demo", 1, std::nullopt, std::nullopt}), "map Demo: no install, only the demo");
    EXPECT_FALSE(r.has_game());
    EXPECT_EQ(r.apply(act::NewGame{"demo.qmm.QMm", 1, std::nullopt, std::nullopt}), std::nullopt);
    EXPECT_TRUE(r.has_game());
    EXPECT_EQ(r.apply(act::Key{"Tab"}), std::nullopt);
    EXPECT_EQ(r.apply(act::Answer{true}), std::nullopt);
    EXPECT_EQ(r.take_notes(), (std::vector<std::string>{"key Tab: not applied", "answer: no question shown"}));
}

// An install map's game fights with the AI the source game's own options
// choose ("OptValue9"), whatever the player's setting.
TEST(DiffRunner, AnInstallGameTakesTheInstallsImprovedAi) {
    for (const bool improved : {true, false}) {
        testtree::TempDir t;
        testtree::SyntheticInstall s;
        s.maps = 1;
        s.options = {"[Options]", "OptValue9=" + std::string(improved ? "1" : "0"), "OptValue11=1"};
        const std::vector<uint8_t> payload = rules::playthrough::test::small_map().to_payload();
        s.map_bytes = [&](int) { return std::string(payload.begin(), payload.end()); };
        s.write_to(t.path());
        auto in = qm::install::QmInstall::load(t.path());
        ASSERT_TRUE(in.ok()) << in.error().text();
        ASSERT_EQ(in->play.improved_ai, improved);
        Runner r(std::make_shared<const qm::install::QmInstall>(std::move(in).value()));
        ASSERT_EQ(r.apply(act::NewGame{"Map0", 1, std::nullopt, std::nullopt}), std::nullopt);
        EXPECT_EQ(r.game().improved_ai, improved);
    }
}

TEST(DiffRunner, NewGameOpensAPackage) {
    const std::string example =
        (std::filesystem::path(MORVEK_TEST_DATA) / ".." / ".." / "examples" / "hello-story").string();
    Runner r;
    EXPECT_EQ(r.apply(act::NewGame{"", 1, std::nullopt, example}), std::nullopt);
    ASSERT_TRUE(r.has_game());
    const auto* ref = std::get_if<rules::save::PackRef>(&r.game().origin.value());
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->id, "hello-story");
    EXPECT_EQ(ref->map, "hello");
    EXPECT_FALSE(r.game().won());
    const auto refused = r.apply(act::NewGame{"nope", 1, std::nullopt, example});
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->rfind("package " + example + ": ", 0), 0u) << *refused;
}

struct CliRun {
    int code;
    std::string err;
};

CliRun cli_run(const std::vector<std::string>& args) {
    ::testing::internal::CaptureStderr();
    const Handled h = cli(args);
    CliRun r{h.handled ? h.code : -1, ::testing::internal::GetCapturedStderr()};
    return r;
}

TEST(DiffCli, FindsItsFlagAndExitsWithItsCodes) {
    EXPECT_EQ(cli({"morvek", "--replayx", "-replay", "list"}).handled, false);
    EXPECT_EQ(cli_run({"morvek", "--out", "x", "--replay"}).code, 2);
    CliRun usage = cli_run({"morvek", "--replay"});
    EXPECT_EQ(usage.err, "--replay needs an action list\n") << "the line alone, no usage after it";

    // A failing run says one line, "replay: " and the error, and nothing more.
    morvek_test::TempDir dir;
    const std::string missing = (dir.path() / "none.jsonl").string();
    CliRun m = cli_run({"morvek", "--replay", missing});
    EXPECT_EQ(m.code, 1);
    EXPECT_EQ(m.err.rfind("replay: " + missing + ": ", 0), 0u) << m.err;
    EXPECT_EQ(std::count(m.err.begin(), m.err.end(), '\n'), 1) << m.err;

    // The list reader's error is the run's error as the reader gave it.
    const std::string bogus = write(dir, "c.jsonl", "# one\n{\"op\":\"bogus\"}\n");
    CliRun b = cli_run({"morvek", "--replay", bogus});
    auto read = read_action_list(bogus, std::nullopt, std::nullopt);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().rfind("line 2: unknown variant `bogus`, expected one of `new_game`", 0), 0u) << read.error();
    EXPECT_EQ(b.err, "replay: " + read.error() + "\n");

    // "--hero" without "--map" is not looked at, malformed or not; a flag
    // that ends the arguments gives no value and no error.
    const std::string demo = write(dir, "d.jsonl", "{\"op\":\"new_game\",\"map\":\"demo\",\"hero\":1}\n");
    CliRun h = cli_run({"morvek", "--replay", demo, "--hero", "seven", "--out"});
    EXPECT_EQ(h.code, 0) << h.err;
    EXPECT_EQ(h.err, "");

    const std::string first_not_new = write(dir, "a.jsonl", "{\"op\":\"ok\"}\n");
    CliRun f = cli_run({"morvek", "--replay", first_not_new});
    EXPECT_EQ(f.err, "replay: action 0: no game: the list must start with new_game\n");

    // Without an install the demo plays, written as a map file too; another
    // map ends the list at its new game with the runner's line.
    const std::string as_file = write(dir, "b.jsonl", "{\"op\":\"new_game\",\"map\":\"demo.QMm\",\"hero\":1}\n");
    const std::string forest = write(dir, "e.jsonl", "{\"op\":\"new_game\",\"map\":\"Forest\",\"hero\":1}\n");
    ::setenv("MORVEK_QM_DIR", (dir.path() / "no-install").c_str(), 1);
    CliRun i = cli_run({"morvek", "--replay", as_file});
    CliRun n = cli_run({"morvek", "--replay", forest});
    ::unsetenv("MORVEK_QM_DIR");
    EXPECT_EQ(i.code, 0) << i.err;
    EXPECT_EQ(n.code, 1);
    // The install search logs first: with no log open, on the same stream.
    EXPECT_TRUE(n.err.ends_with("\nreplay: action 0: map Forest: no install, only the demo\n")) << n.err;
}

TEST(DiffCli, WritesBothTracesAndKeepsOldOnesOnFailure) {
    morvek_test::TempDir dir;
    const std::string list = write(dir, "demo.jsonl", DEMO);
    const std::string out = (dir.path() / "out" / "deep").string();
    CliRun ok = cli_run({"morvek", "--replay", list, "--out", out});
    ASSERT_EQ(ok.code, 0) << ok.err;
    EXPECT_NE(ok.err.find("note: step 7: key Tab: not applied\n"), std::string::npos) << ok.err;
    auto states = platform::read_file(out + "/morvek.jsonl");
    auto runs = platform::read_file(out + "/morvek-run.jsonl");
    ASSERT_TRUE(states && runs);
    EXPECT_EQ(lines(*states).size(), 11u);
    EXPECT_EQ(lines(*runs).size(), 11u);

    const std::string bad =
        write(dir, "bad.jsonl", "{\"op\":\"new_game\",\"map\":\"demo\",\"hero\":1}\n{\"op\":\"bogus\"}\n");
    CliRun failed = cli_run({"morvek", "--replay", bad, "--out", out});
    EXPECT_EQ(failed.code, 1);
    auto kept = platform::read_file(out + "/morvek.jsonl");
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, *states);
    // Nothing but the two traces is left in the folder.
    size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(out)) files += e.is_regular_file();
    EXPECT_EQ(files, 2u);
}

}  // namespace

namespace {

const std::filesystem::path EXAMPLES = std::filesystem::path(MORVEK_TEST_DATA) / ".." / ".." / "examples";

// A member of a look, or null.
record::Value at(const record::Value& look, std::string_view key, std::string_view inner = {}) {
    const record::Value* v = look.find(key);
    if (v && !inner.empty()) v = v->find(inner);
    return v ? *v : record::Value();
}

Replay play_example(const std::string& list_path) {
    auto list = read_action_list(list_path, std::nullopt, std::nullopt);
    EXPECT_TRUE(list.ok()) << list.error();
    if (!list.ok()) return {};
    auto played = replay_traced(nullptr, *list, std::nullopt);
    EXPECT_TRUE(played.ok()) << played.error();
    return played.ok() ? std::move(*played) : Replay{};
}

// A package's story dialog waits for an answer that no action of a list
// gives (no screen of play answers one either): the example opens on it.
TEST(DiffReplay, TheExamplePackageOpensOnItsStorysFirstDialog) {
    const std::string list = (EXAMPLES / "hello-story.jsonl").string();
    const Replay english = play_example(list);
    morvek_test::expect_golden("difftest/hello_story_states.jsonl", state_text(english, true));
    // The map's band: three troops of qm:infantryman, unit 8 of the alias
    // table, all seated at the start.
    ASSERT_FALSE(english.states.empty());
    ASSERT_EQ(english.states[0].armies.size(), 1u);
    const auto& band = english.states[0].armies[0].units;
    ASSERT_TRUE(band);
    EXPECT_EQ(band->size(), 3u);
    for (const auto& u : *band) EXPECT_EQ(u.type, 8);
    ASSERT_EQ(english.looks.size(), 1u);
    EXPECT_EQ(at(english.looks[0], "story", "id"), record::Value("road"));
    const record::Value choices = at(english.looks[0], "story", "choices");
    ASSERT_TRUE(choices.is_array());
    ASSERT_EQ(choices.as_array().size(), 2u);
    EXPECT_EQ(choices.as_array()[1], record::Value("Pay them a hundred gold."));
    EXPECT_EQ(at(english.looks[0], "screen"), record::Value("map"));
    EXPECT_EQ(at(english.looks[0], "ended"), record::Value());

    // The story speaks the language in force.
    i18n::set_override(i18n::Lang::Russian);
    const Replay russian = play_example(list);
    i18n::set_override(std::nullopt);
    ASSERT_EQ(russian.looks.size(), 1u);
    EXPECT_EQ(at(russian.looks[0], "story", "title"), record::Value("Дорожный страж"));

    // Its archive plays the same game.
    morvek_test::TempDir dir;
    const std::string cmd =
        "cd " + (EXAMPLES / "hello-story").string() +
        " && python3 -c \"import zipfile, os\n"
        "z = zipfile.ZipFile('" +
        (dir.path() / "hello-story.mvpack").string() +
        "', 'w')\n"
        "for d, _, fs in os.walk('.'):\n"
        "    for f in sorted(fs): z.write(os.path.join(d, f), os.path.relpath(os.path.join(d, f), '.'))\n"
        "z.close()\"";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::string archived = write(dir, "hello-story.jsonl",
                                       R"({"op":"new_game","map":"","hero":1,"package":"hello-story.mvpack"})"
                                       "\n");
    EXPECT_EQ(state_text(play_example(archived), true), state_text(english, true));
}

}  // namespace
