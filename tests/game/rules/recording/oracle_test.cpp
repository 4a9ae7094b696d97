// Our reader against an independent one in Python, over the same bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "game/rules/recording/file.hpp"
#include "game/rules/recording/samples.hpp"
#include "support/child.hpp"
#include "support/temp_dir.hpp"
#include "support/skip.hpp"

using namespace rules::recording;

namespace {

struct Render {
    std::ostringstream& o;
    void operator()(int32_t v) { o << ' ' << v; }
    void operator()(uint32_t v) { o << ' ' << v; }
    void operator()(uint16_t v) { o << ' ' << v; }
    void operator()(uint8_t v) { o << ' ' << unsigned(v); }
    void operator()(bool v) { o << ' ' << (v ? 1 : 0); }
    void operator()(const rules::formation::Slot& s) { o << ' ' << unsigned(s.row) << ' ' << unsigned(s.col); }
    void operator()(const std::optional<rules::formation::Slot>& s) {
        if (!s) o << " 0";
        else o << " 1", (*this)(*s);
    }
    void operator()(const actions::Target& t) {
        if (!t) o << " 0";
        else o << " 1 " << *t;
    }
    void operator()(const std::string& s) {
        o << ' ';
        for (unsigned char c : s) {
            char buf[3];
            std::snprintf(buf, sizeof buf, "%02x", c);
            o << buf;
        }
    }
    void operator()(const snapshot::Settings& s) {
        for (bool f : {s.improved_ai, s.max_ai, s.max_guard, s.keep_xp_on_promotion, s.keep_formation,
                       s.allow_unit_benching, s.pursue})
            (*this)(f);
        o << ' ' << std::bit_cast<uint32_t>(s.walk_pace);
    }
    void operator()(const actions::BattleAct& a) {
        o << " act" << unsigned(actions::ACT_KINDS[a.index()]);
        std::visit([&](const auto& v) { std::apply([&](const auto&... f) { ((*this)(f), ...); }, v.fields()); }, a);
    }
};

void patch(std::ostringstream& o, const stream::Patch& p) {
    for (size_t i : {3, 4, 5, 0, 1}) o << ' ' << p.p[i];
}

std::string line(const stream::Entry& e) {
    std::ostringstream o;
    o << e.stamp.stretch << ' ' << e.stamp.ask << ' ';
    if (const auto* a = std::get_if<actions::PlayerAction>(&e.input)) {
        o << 'A' << unsigned(actions::TAGS[a->index()]);
        Render r{o};
        std::visit([&](const auto& v) { std::apply([&](const auto&... f) { (r(f), ...); }, v.fields()); }, *a);
        return o.str();
    }
    o << 'R' << 32 + e.input.index();
    if (const auto* s = std::get_if<stream::GameStart>(&e.input)) {
        o << ' ' << (s->restored ? 1 : 0) << ' ' << s->seed;
        patch(o, s->patch);
    } else if (const auto* m = std::get_if<stream::MusicPick>(&e.input)) {
        o << ' ' << unsigned(m->track);
    } else if (const auto* d = std::get_if<stream::MaxDecision>(&e.input)) {
        o << ' ' << d->battle << ' ' << d->index << ' ' << unsigned(d->decision.form);
        if (d->decision.form == 1) o << ' ' << d->decision.value << ' ' << unsigned(d->decision.first);
        if (d->decision.form == 2) o << ' ' << unsigned(d->decision.first) << ' ' << unsigned(d->decision.second);
    } else if (const auto* b = std::get_if<stream::BattlePatch>(&e.input)) {
        o << ' ' << b->patch.p[2];
        patch(o, b->patch);
    } else if (const auto* h = std::get_if<stream::StateHash>(&e.input)) {
        o << ' ' << h->hash;
    }
    return o.str();
}

std::string oracle(const char* mode, const std::filesystem::path& p) {
    const std::string cmd = std::string("python3 '") + MORVEK_SOURCE_DIR + "/tests/game/rules/recording/oracle.py' " +
                            mode + " '" + p.string() + "'";
    FILE* f = ::popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    while (size_t n = std::fread(buf, 1, sizeof buf, f)) out.append(buf, n);
    EXPECT_EQ(::pclose(f), 0) << cmd;
    return out;
}

bool have_python() { return std::system("python3 -c 'import json' >/dev/null 2>&1") == 0; }

}  // namespace

TEST(RecordingOracle, BlocksDecodeAlike) {
    if (!have_python()) MORVEK_SKIP_OR_FAIL("python3 is missing");
    morvek_test::TempDir dir;
    const auto entries = morvek_test::every_entry();
    morvek_test::write_file(dir.path() / "block", stream::encode(entries));
    std::string want;
    const auto decoded = stream::decode(stream::encode(entries));
    ASSERT_TRUE(decoded.ok());
    for (const auto& e : *decoded) want += line(e) + "\n";
    EXPECT_EQ(oracle("block", dir.path() / "block"), want);
}

TEST(RecordingOracle, FilesReadAlike) {
    if (!have_python()) MORVEK_SKIP_OR_FAIL("python3 is missing");
    morvek_test::TempDir dir;
    header::ReplayHeader h;
    h.morvek = "1.7.1";
    auto w = file::Writer::open(dir.path() / "replay-1.mvreplay", h, std::nullopt);
    ASSERT_TRUE(w.ok());
    auto entries = morvek_test::every_entry();
    battle_start::BattleStart b;
    b.ordinal = 6;
    (*w)->send(file::BlockJob{file::KEYFRAME, "{}", {3, 1}, 4, 99});
    (*w)->battle(b);
    (*w)->send(file::RecordJob{file::ENTRIES, stream::encode({entries.begin(), entries.begin() + 20})});
    (*w)->send(file::BlockJob{file::CHECKPOINT, "{}", {30, 2}, 5, 1234567890123ull});
    (*w)->send(file::RecordJob{file::ENTRIES, stream::encode({entries.begin() + 20, entries.end()})});
    (*w)->send(file::BlockJob{file::KEYFRAME, "{}", {70, 0}, 9, 7});
    w->reset();
    auto r = file::read(dir.path() / "replay-1.mvreplay");
    ASSERT_TRUE(r.ok()) << r.error();
    std::ostringstream want;
    want << "header " << r->header.morvek << "\n";
    for (const auto& s : r->segments) {
        want << "segment " << s.stamp.stretch << ' ' << s.stamp.ask << ' ' << s.day << ' ' << s.hash << "\n";
        auto extras = [&](size_t count) {
            for (const auto& k : s.checkpoints)
                if (k.at == count)
                    want << "checkpoint " << k.stamp.stretch << ' ' << k.stamp.ask << ' ' << k.day << ' ' << k.hash
                         << " at " << k.at << "\n";
            for (const auto& [at, battle] : s.battles)
                if (at == count) want << "battle " << at << ' ' << battle.ordinal << "\n";
        };
        extras(0);
        for (size_t i = 0; i < s.entries.size(); ++i) {
            want << line(s.entries[i]) << "\n";
            extras(i + 1);
        }
    }
    want << "end " << r->end << "\n";
    EXPECT_EQ(oracle("file", dir.path() / "replay-1.mvreplay"), want.str());
}
