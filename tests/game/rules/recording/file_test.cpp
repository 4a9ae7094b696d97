#include "game/rules/recording/file.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/diag/thread.hpp"
#include "support/core/diag/refuse_spawn.hpp"
#include "core/record/record.hpp"
#include "game/rules/recording/replay_ref_json.hpp"
#include "game/rules/recording/snapshot.hpp"
#include "support/child.hpp"
#include "support/temp_dir.hpp"

using namespace rules::recording;
using file::ReplayRef;

namespace {

void put32(std::string& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>(v >> (8 * i)));
}
void put64(std::string& b, uint64_t v) {
    put32(b, static_cast<uint32_t>(v));
    put32(b, static_cast<uint32_t>(v >> 32));
}
std::string rec(uint8_t kind, const std::string& payload) {
    std::string b(1, static_cast<char>(kind));
    put32(b, static_cast<uint32_t>(payload.size()));
    return b + payload;
}
std::string start(uint32_t version = 1) {
    std::string b = "MVRP";
    put32(b, version);
    return b;
}
std::string head_json() {
    header::ReplayHeader h;
    h.morvek = "1.7.1";
    h.platform = "linux x86_64 64-bit";
    return header::to_json(h);
}
std::string block(uint64_t stretch, uint32_t ask, uint64_t day, uint64_t hash, const std::string& body = "BZ") {
    std::string b;
    put64(b, stretch);
    put32(b, ask);
    put64(b, day);
    put64(b, hash);
    return b + body;
}
std::string entries(std::vector<stream::Entry> e) { return stream::encode(e); }
stream::Entry wait(uint64_t stretch) { return {actions::PlayerAction(actions::BeginWait{1}), {stretch, 0}}; }

// Header, keyframe, entries, checkpoint, entries: the usual start of a file.
std::string sample_text() {
    return start() + rec(1, head_json()) + rec(3, block(1, 0, 0, 11)) + rec(4, entries({wait(1), wait(2)})) +
           rec(2, block(3, 1, 2, 22)) + rec(4, entries({wait(4)}));
}

}  // namespace

TEST(ReplayRead, Table) {
    const std::string good = sample_text();
    struct Case {
        const char* name;
        std::string bytes;
        std::string error;  // empty: reads
        std::string stop;   // why a read ends short of the file
    } cases[] = {
        {"eight bytes", start(), "a replay without its header", ""},
        {"short", "MVR", "not a replay file", ""},
        {"magic", "XVRP" + good.substr(4), "not a replay file", ""},
        {"version 2", start(2) + rec(1, head_json()), "a replay of format 2", ""},
        {"cut last record", good + rec(4, entries({wait(9)})).substr(0, 7), "", ""},
        {"kind 0", good + rec(0, "x") + rec(4, entries({wait(9)})), "", ""},
        {"kind 6", good + rec(6, "") + rec(4, "junk"), "", ""},
        {"head of 27", start() + rec(1, head_json()) + rec(3, block(0, 0, 0, 0).substr(0, 27)),
         "a keyframe without its head", ""},
        {"entries first", start() + rec(1, head_json()) + rec(4, entries({})), "entries before any segment", ""},
        {"battle first", start() + rec(1, head_json()) + rec(5, "{}"), "a battle before any segment", ""},
        {"checkpoint first", start() + rec(1, head_json()) + rec(2, block(0, 0, 0, 0)),
         "a checkpoint before any segment", ""},
        {"bad header first", start() + rec(1, "{"),
         "struct ReplayHeader: syntax error while parsing object key - unexpected end of input; expected string "
         "literal at line 1 column 2",
         ""},
        // Past the first keyframe a record that does not decode ends the read
        // where it begins, as a cut one does, and says why.
        {"bad block", good + rec(4, std::string(1, '\2')) + rec(4, entries({wait(9)})), "",
         "not a replay stream of this version"},
        {"bad battle", good + rec(5, "{}") + rec(3, block(5, 0, 3, 44)), "",
         "struct BattleStart: missing field \"ordinal\" at line 1 column 3"},
        {"second keyframe of 27", good + rec(3, block(5, 0, 3, 44).substr(0, 27)), "", "a keyframe without its head"},
    };
    for (const Case& c : cases) {
        auto r = file::parse(c.bytes);
        if (!c.error.empty()) {
            ASSERT_FALSE(r.ok()) << c.name;
            EXPECT_EQ(r.error(), c.error) << c.name;
            continue;
        }
        ASSERT_TRUE(r.ok()) << c.name << ": " << r.error();
        EXPECT_EQ(r->end, good.size()) << c.name;
        EXPECT_EQ(r->stop, c.stop) << c.name;
        ASSERT_EQ(r->segments.size(), 1u) << c.name;
        EXPECT_EQ(r->segments[0].entries.size(), 4u) << c.name;
    }
}

TEST(ReplayRead, SegmentsCheckpointsBattlesAndHeaders) {
    header::ReplayHeader second;
    second.morvek = "other";
    second.language = "ru";
    const std::string bytes = sample_text() + rec(5, R"({"ordinal":3,"attacker":true,"player":[],"enemy":[],"bench":[],
        "xp_correction":100,"improved_ai":false,"max_ai":false,"max_guard":false,"god":false,"bare_enemy":false,
        "building_defence":[0,0],"patch":{"hunger_counter":0,"hunger_seen":0,"screen_living":0,"side_blocks":[0,0]}})") +
                              rec(1, header::to_json(second)) + rec(3, block(9, 2, 4, 33, "xyz"));
    auto r = file::parse(bytes);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r->header, second);
    ASSERT_EQ(r->segments.size(), 2u);
    const file::Segment& s = r->segments[0];
    EXPECT_EQ(s.stamp, (stream::Stamp{1, 0}));
    EXPECT_EQ(s.hash, 11u);
    ASSERT_EQ(s.entries.size(), 4u);
    EXPECT_EQ(s.entries[2], (stream::Entry{stream::StateHash{22}, {3, 1}}));
    ASSERT_EQ(s.checkpoints.size(), 1u);
    EXPECT_EQ(s.checkpoints[0].at, 3u);
    EXPECT_EQ(s.checkpoints[0].day, 2u);
    ASSERT_EQ(s.battles.size(), 1u);
    EXPECT_EQ(s.battles[0].first, 4u);
    EXPECT_EQ(s.battles[0].second.ordinal, 3u);
    EXPECT_EQ(r->segments[1].body, "xyz");
    EXPECT_EQ(r->segments[1].day, 4u);
}

TEST(ReplayRef, FormsAndNames) {
    EXPECT_EQ(record::to_text(ReplayRef{"replay-12.mvreplay", 40, std::nullopt}),
              R"({"file":"replay-12.mvreplay","pos":40})");
    EXPECT_EQ(*record::read<ReplayRef>(R"(["replay-1.mvreplay",8])"),
              (ReplayRef{"replay-1.mvreplay", 8, std::nullopt}));
    EXPECT_EQ(*record::read<ReplayRef>(R"({"file":"replay-1.mvreplay","pos":8,"tag":null,"x":1})"),
              (ReplayRef{"replay-1.mvreplay", 8, std::nullopt}));
    EXPECT_EQ(record::read<ReplayRef>(R"({"file":"replay-1.mvreplay","tag":1})").error().text().find("missing field") !=
                  std::string::npos,
              true);
    for (const char* ok : {"replay-0.mvreplay", "replay-1734567890123.mvreplay"})
        EXPECT_TRUE(file::replay_name_ok(ok)) << ok;
    for (const char* bad : {"replay-.mvreplay", "replay-1.mvreplayx", "../replay-1.mvreplay", "replay-1a.mvreplay",
                            "replay-1/2.mvreplay", "Replay-1.mvreplay", ""})
        EXPECT_FALSE(file::replay_name_ok(bad)) << bad;
    // A bad name inside a save's metadata is no reference at all.
    struct Meta {
        std::optional<ReplayRef> replay;
    };
    for (auto [text, some] : {std::pair{R"({"file":"../replay-1.mvreplay","pos":9})", false},
                              std::pair{R"({"file":"replay-1.mvreplay","pos":9})", true}, std::pair{"null", false}}) {
        record::Tokens tokens;
        record::Error e;
        ASSERT_TRUE(record::tokenize(text, tokens, e));
        record::Reader r(tokens);
        std::optional<ReplayRef> out;
        ASSERT_TRUE(file::replay_place(r, out)) << text;
        EXPECT_EQ(out.has_value(), some) << text;
    }
}

TEST(ReplayWriter, FreshFilesAndTheirRecords) {
    morvek_test::TempDir dir;
    header::ReplayHeader h;
    h.morvek = "1.7.1";
    morvek_test::write_file(dir.path() / "replay-5.mvreplay", "older file, longer than what comes");
    auto w = file::Writer::fresh(dir.path() / "replays", 5, h);
    ASSERT_TRUE(w.ok()) << w.error();
    auto again = file::Writer::fresh(dir.path() / "replays", 5, h);  // the name is taken: the next number
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_EQ((*again)->path().filename(), "replay-6.mvreplay");
    EXPECT_FALSE(file::Writer::open((*w)->path(), h, std::nullopt).ok());
    const auto path = (*w)->path();
    (*w)->send(file::BlockJob{file::KEYFRAME, "{\"version\":1}", {4, 1}, 2, 77});
    (*w)->send(file::RecordJob{file::ENTRIES, stream::encode({wait(5)})});
    const uint64_t pos = (*w)->position();
    EXPECT_EQ(pos, std::filesystem::file_size(path));
    w->reset();
    auto r = file::read(path);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r->header, h);
    EXPECT_EQ(r->end, pos);
    ASSERT_EQ(r->segments.size(), 1u);
    EXPECT_EQ(*snapshot::unpack(r->segments[0].body, 100), "{\"version\":1}");
    EXPECT_EQ(r->segments[0].entries, std::vector<stream::Entry>{wait(5)});
    EXPECT_EQ(morvek_test::read_file(dir.path() / "replay-5.mvreplay"), "older file, longer than what comes");
}

// A writer thread the system refuses: no replay, an error that says so,
// and no header-only file left behind; the next start records again.
TEST(ReplayWriter, ARefusedThreadGivesAnErrorAndLeavesNoFile) {
    morvek_test::TempDir dir;
    header::ReplayHeader h;
    h.morvek = "1.7.1";
    {
        diag::RefuseSpawn refuse("replay-writer");
        auto w = file::Writer::fresh(dir.path(), 5, h);
        ASSERT_FALSE(w.ok());
        EXPECT_EQ(w.error().rfind("the writer thread cannot start: ", 0), 0u) << w.error();
        EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    }
    auto w = file::Writer::fresh(dir.path(), 5, h);
    ASSERT_TRUE(w.ok()) << w.error();
    EXPECT_EQ((*w)->path().filename(), "replay-5.mvreplay");
}

TEST(ReplayWriter, ResumeTable) {
    morvek_test::TempDir dir;
    const std::string bytes = sample_text();
    const auto path = dir.path() / "replay-1.mvreplay";
    const uint64_t first_end = 8 + 5 + head_json().size() + 5 + 30 + 5 + entries({wait(1), wait(2)}).size();
    auto tag_of = [&](uint64_t pos) {
        int fd = ::open(path.c_str(), O_RDONLY);
        auto t = file::tag_in(fd, pos);
        ::close(fd);
        return *t;
    };
    struct Case {
        const char* name;
        uint64_t pos;
        bool tagged;
        bool wrong_tag;
        std::string error;
    } cases[] = {
        {"at the end", bytes.size(), true, false, ""},
        {"untagged", bytes.size(), false, false, ""},
        {"earlier", first_end, true, false, ""},
        {"inside", first_end + 2, false, false, std::to_string(first_end + 2) + " is inside a block"},
        {"at 8", 8, false, false, "8 is before the replay's first block"},
        {"past", bytes.size() + 1, false, false,
         "the replay ends at " + std::to_string(bytes.size()) + ", not at " + std::to_string(bytes.size() + 1)},
        {"wrong tag", bytes.size(), true, true,
         "the replay before " + std::to_string(bytes.size()) + " is another line of play"},
    };
    for (const Case& c : cases) {
        morvek_test::write_file(path, bytes);
        std::optional<uint64_t> tag;
        if (c.tagged) tag = tag_of(c.pos) + (c.wrong_tag ? 1 : 0);
        auto w = file::Writer::open(path, {}, file::ResumeAt{c.pos, tag});
        if (!c.error.empty()) {
            ASSERT_FALSE(w.ok()) << c.name;
            EXPECT_EQ(w.error(), c.error) << c.name;
            EXPECT_EQ(morvek_test::read_file(path), bytes) << c.name;  // nothing cut
            continue;
        }
        ASSERT_TRUE(w.ok()) << c.name << ": " << w.error();
        (*w)->send(file::RecordJob{file::KEYFRAME, block(50, 0, 0, 5)});
        EXPECT_EQ((*w)->position(), c.pos + 5 + 30) << c.name;
        w->reset();
        auto r = file::read(path);
        ASSERT_TRUE(r.ok()) << c.name;
        ASSERT_EQ(r->segments.size(), 2u) << c.name;
        EXPECT_EQ(r->segments[0].entries.size(), c.pos == first_end ? 2u : 4u) << c.name;
    }
    morvek_test::write_file(path, "nope" + bytes.substr(4));
    EXPECT_EQ(file::Writer::open(path, {}, file::ResumeAt{bytes.size(), std::nullopt}).error(),
              "not a replay file to resume");
}

TEST(ReplayTag, HashesTheBytesBeforeThePosition) {
    morvek_test::TempDir dir;
    const auto path = dir.path() / "t";
    std::string bytes;
    for (int i = 0; i < 100; ++i) bytes.push_back(static_cast<char>(i));
    morvek_test::write_file(path, bytes);
    int fd = ::open(path.c_str(), O_RDONLY);
    EXPECT_EQ(*file::tag_in(fd, 10), snapshot::fnv1a(bytes.substr(0, 10)));
    EXPECT_EQ(*file::tag_in(fd, 100), snapshot::fnv1a(bytes.substr(36, 64)));
    EXPECT_EQ(*file::tag_in(fd, 0), 0xcbf29ce484222325ull);
    EXPECT_FALSE(file::tag_in(fd, 101).ok());
    ::close(fd);
}

TEST(ReplayCut, CarriesHeaderBattleAndEntries) {
    header::ReplayHeader h;
    battle_start::BattleStart b;
    b.ordinal = 2;
    auto bytes = file::cut_bytes(h, b, {});
    ASSERT_TRUE(bytes.ok());
    const std::string want = start() + rec(1, header::to_json(h)) + rec(5, battle_start::to_json(b)) +
                             rec(4, std::string("\1\0", 2));
    EXPECT_EQ(*bytes, want);
    EXPECT_EQ(file::parse(*bytes).error(), "a battle before any segment");
}

TEST(ReplayWriter, AFailedWriteLeavesWholeRecords) {
    morvek_test::TempDir dir;
    const auto path = dir.path() / "replay-1.mvreplay";
    // In a child whose files may not grow past 4000 bytes, a record that
    // does not fit is cut back off and the next one lands where it was.
    const int code = morvek_test::in_child([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit lim{4000, 4000};
        if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) return 3;
        auto w = file::Writer::open(path, {}, std::nullopt);
        if (!w) return 4;
        (*w)->send(file::RecordJob{file::KEYFRAME, block(1, 0, 0, 1)});
        const uint64_t before = (*w)->position();
        (*w)->send(file::RecordJob{file::ENTRIES, std::string(6000, 'x')});
        if ((*w)->position() != before) return 5;
        (*w)->send(file::RecordJob{file::ENTRIES, entries({wait(3)})});
        return (*w)->position() == std::filesystem::file_size(path) ? 0 : 6;
    });
    ASSERT_EQ(code, 0);
    auto r = file::read(path);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r->end, std::filesystem::file_size(path));
    ASSERT_EQ(r->segments.size(), 1u);
    EXPECT_EQ(r->segments[0].entries, std::vector<stream::Entry>{wait(3)});
}
