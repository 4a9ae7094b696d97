// Games and save files for the saved-game tests: the demo game and the
// small-map game of the game tests, a save document edited as a value tree
// and packed again, and an install folder holding one map file.
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/record/record.hpp"
#include "game/rules/playthrough/fixture.hpp"
#include "game/rules/save/codec.hpp"
#include "game/rules/save/load.hpp"
#include "support/child.hpp"
#include "support/env.hpp"
#include "support/temp_dir.hpp"

namespace rules::save::test {

using playthrough::test::builtin;
using playthrough::test::demo_game;
using playthrough::test::small_map;

inline std::string map_file_bytes() {
    const auto payload = small_map().to_payload();
    return std::string(payload.begin(), payload.end());
}

// The small-map game as started from a map file named "Small".
inline playthrough::Game map_file_game() {
    playthrough::Game g = playthrough::test::map_game();
    const std::string bytes = map_file_bytes();
    g.set_map(MapRef{"Small", fnv1a(bytes)}, std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end()));
    return g;
}

inline SaveMeta meta_for(const playthrough::Game& g, SaveKind kind = SaveKind::Manual, std::string name = "Test") {
    auto m = meta_of(g, kind, name);
    EXPECT_TRUE(m.ok());
    return m.ok() ? *m : SaveMeta{};
}

inline std::string save_bytes(const playthrough::Game& g, const std::string& name = "Test") {
    auto b = encode(meta_for(g, SaveKind::Manual, name), g);
    EXPECT_TRUE(b.ok());
    return b.ok() ? *b : std::string();
}

// The document of a save as a value tree, and back into a save file.
inline record::Value document(const std::string& file) {
    auto json = unpack(file);
    EXPECT_TRUE(json.ok());
    auto v = record::read<record::Value>(json.ok() ? *json : std::string("{}"));
    EXPECT_TRUE(v.ok());
    return v.ok() ? *v : record::Value();
}
inline std::string repack(const record::Value& doc) {
    auto b = pack_with(record::to_text(doc), 6);
    EXPECT_TRUE(b.ok());
    return b.ok() ? *b : std::string();
}

// An install folder with Maps_Rus/<name>.qmm holding the bytes.
inline Install install_with_map(const std::filesystem::path& folder, const std::string& name,
                                const std::string& bytes) {
    std::filesystem::create_directories(folder / "Maps_Rus");
    if (!name.empty()) morvek_test::write_file(folder / "Maps_Rus" / (name + ".qmm"), bytes);
    return Install{folder, builtin(), nullptr};
}

// The small map with two message events, a question and an event point.
inline qm::qmm::Scenario events_map() {
    qm::qmm::Scenario s = small_map();
    for (uint8_t kind : {1, 1, 2}) {
        qm::qmm::Event e;
        e.kind = kind;
        e.title = "Title";
        e.message = "Text";
        s.events.push_back(e);
    }
    qm::qmm::Point p;
    p.x = 2;
    p.y = 2;
    p.id = 7;
    p.model = 9;
    s.points.push_back(p);
    auto back = qm::qmm::Scenario::parse_payload(s.to_payload());
    EXPECT_TRUE(back.ok());
    return back.ok() ? *back : s;
}

inline std::string events_bytes() {
    const auto payload = events_map().to_payload();
    return std::string(payload.begin(), payload.end());
}

inline playthrough::Game events_game() {
    playthrough::test::seed_events(77);
    playthrough::Game g = playthrough::Game::from_scenario(builtin(), events_map(), 1);
    playthrough::test::seed_events(std::nullopt);
    const std::string bytes = events_bytes();
    g.set_map(MapRef{"Events", fnv1a(bytes)}, std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end()));
    return g;
}

// The events game with every index a save may hold set to one that fits:
// a known point, the map's own army number, the question asked, the hero's
// castle, and cells on the map's edge.
inline playthrough::Game fitting_events_game() {
    playthrough::Game g = events_game();
    g.script->last_place = events::AtPoint{7};
    g.script->meeting = 1;
    g.script->pending = 3;
    g.location = 0;
    g.back_to = playthrough::CellPair{15, 9};
    g.pending_reveals = {{0, 0, 2}};
    return g;
}

// A temporary folder in memory when the system has one: the tests that
// write a file thousands of times pay for the writes, not the disk's flushes.
struct MemoryDir {
    static std::string where() {
        std::error_code ec;
        return std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0
                   ? std::string("/dev/shm")
                   : std::filesystem::temp_directory_path().string();
    }
    morvek_test::EnvVar tmp{"TMPDIR", where()};
    morvek_test::TempDir dir{"saves"};
    const std::filesystem::path& path() const { return dir.path(); }
};

}  // namespace rules::save::test
