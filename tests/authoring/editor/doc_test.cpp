#include "authoring/editor/doc.hpp"

#include <gtest/gtest.h>

#include "authoring/editor/files.hpp"
#include "core/platform/read_file.hpp"
#include "core/platform/write_file.hpp"
#include "support/authoring/editor/map.hpp"
#include "support/temp_dir.hpp"

namespace editor::doc {
namespace {

namespace fs = std::filesystem;
using morvek_test::TempDir;
using qm::qmm::Scenario;

void put(const fs::path& p, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(
        platform::replace_file(p, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())).ok());
}

std::vector<uint8_t> bytes_of(const fs::path& p) {
    auto r = platform::read_file(p);
    if (!r) return {};
    return std::vector<uint8_t>(r->begin(), r->end());
}

EditorDoc opened(const fs::path& p, std::optional<fs::path> game = std::nullopt) {
    auto d = EditorDoc::open(p, game);
    EXPECT_TRUE(d.ok()) << (d.ok() ? "" : d.error().text());
    return std::move(*d);
}

command::MoveArmy move_army(uint16_t x, uint8_t id = 1) { return {x, 3, id}; }

TEST(EditorDoc, OpenEditValidateSaveRoundTrip) {
    TempDir dir;
    const auto original = morvek_test::editor_map();
    const auto path = dir.path() / "Round.QMm";
    put(path, morvek_test::editor_map_file(original));
    auto d = opened(path);
    EXPECT_FALSE(d.dirty());

    ASSERT_TRUE(d.apply_merging(command::MoveArmy{7, 8, 2}).ok());
    auto ev = d.scenario().events[1];
    ev.message = "Changed message";
    ev.title = "Renamed%-gone";
    ASSERT_TRUE(d.apply_merging(command::EditEvent{ev, 2}).ok());
    auto town = d.scenario().buildings[0];
    town.name = "Newtown";
    ASSERT_TRUE(d.apply_merging(command::EditBuilding{town, 1}).ok());
    EXPECT_TRUE(d.dirty());
    EXPECT_EQ(d.undo_list().size(), 3u);
    EXPECT_FALSE(validate::has_errors(d.issues()));
    ASSERT_TRUE(d.save_to(path).ok());
    EXPECT_FALSE(d.dirty());

    auto back = Scenario::load(path);
    ASSERT_TRUE(back.ok()) << back.error().text();
    Scenario want = original;
    want.armies[1].x = 7;
    want.armies[1].y = 8;
    want.events[1].message = "Changed message";
    want.events[1].title = "Renamed%-gone";
    want.events[1].flags = qm::qmm::FlagScript::from_title(want.events[1].title);
    want.buildings[0].name = "Newtown";
    EXPECT_EQ(*back, want);
    // Cut the changed records and texts out: the rest of the payload is the opened one's.
    auto cut = [](Scenario s) {
        s.armies.erase(s.armies.begin() + 1);
        s.events.erase(s.events.begin() + 1);
        s.buildings[0].name.clear();
        return s.to_payload();
    };
    EXPECT_EQ(cut(*back), cut(original));
}

TEST(EditorDoc, ContainerKindsAndOrigins) {
    TempDir dir;
    const auto s = morvek_test::editor_map();
    fs::create_directories(dir.path() / "game");
    const auto bare = dir.path() / "bare.QMm", kind7 = dir.path() / "game" / "seven.QMm", tiny = dir.path() / "tiny";
    put(bare, s.to_payload());
    put(kind7, morvek_test::editor_map_file(s, 0x0007));
    put(tiny, {'A', 'I', 'p'});

    auto b = opened(bare, dir.path() / "game");
    EXPECT_EQ(b.container_kind(), 19);
    EXPECT_EQ(b.origin().kind, Origin::Kind::User);
    EXPECT_EQ(b.save_path(), bare);
    auto bytes = b.file_bytes();
    ASSERT_TRUE(bytes.ok());
    EXPECT_EQ((*bytes)[6], 19);
    EXPECT_EQ((*bytes)[7], 0);

    auto g = opened(kind7, dir.path() / "game");
    EXPECT_EQ(g.origin().kind, Origin::Kind::Game);
    EXPECT_EQ(g.save_path(), std::nullopt);
    EXPECT_EQ((*g.file_bytes())[6], 7);
    EXPECT_EQ(g.suggested_name(), "seven");

    EXPECT_FALSE(EditorDoc::open(tiny, std::nullopt).ok());  // a bare payload of 3 bytes
    EXPECT_FALSE(EditorDoc::open(dir.path() / "missing.QMm", std::nullopt).ok());
}

uint8_t test_scramble(uint64_t position) { return uint8_t(position * 13 + 5); }

TEST(EditorDoc, ScrambledAndChunkedContainersSaveAsOnePlainStream) {
    TempDir dir;
    const auto s = morvek_test::editor_map();
    auto file = morvek_test::editor_map_file(s);
    file[7] = 1;  // mode 1: the body scrambled
    qm::qmm::container::scramble(std::span(file).subspan(12), test_scramble);
    const auto path = dir.path() / "mode1.QMm";
    put(path, file);
    auto d = EditorDoc::open(path, std::nullopt, test_scramble);
    ASSERT_TRUE(d.ok()) << d.error().text();
    EXPECT_EQ(d->scenario(), s);
    auto out = d->file_bytes();
    ASSERT_TRUE(out.ok());
    EXPECT_EQ((*out)[7], 0);
    EXPECT_EQ(*out, morvek_test::editor_map_file(s));

    const fs::path chunked = fs::path(MORVEK_SOURCE_DIR) / "fuzz/corpus/qmm/chunked.qmm";
    auto c = EditorDoc::open(chunked, std::nullopt);
    ASSERT_TRUE(c.ok()) << c.error().text();
    // Read through the chunks as the game's own reader does.
    auto direct = Scenario::load(chunked);
    ASSERT_TRUE(direct.ok());
    EXPECT_EQ(c->scenario(), *direct);
    // Mend what the corpus file leaves open, then save: one plain stream.
    auto b = c->scenario().buildings[0];
    b.faction = 3;
    ASSERT_TRUE(c->apply_merging(command::EditBuilding{b, 1}).ok());
    auto a = c->scenario().armies[0];
    a.faction = 4;
    a.model = 1;
    ASSERT_TRUE(c->apply_merging(command::EditArmy{a, 1}).ok());
    auto saved = c->file_bytes();
    ASSERT_TRUE(saved.ok()) << saved.error().text();
    EXPECT_EQ((*saved)[1], 'I');
    EXPECT_EQ((*saved)[7], 0);
    EXPECT_EQ(*saved, qm::qmm::container::encode(c->container_kind(), c->scenario().to_payload()));
}

TEST(EditorDoc, DirtySequences) {
    auto n = EditorDoc::new_map(10, 10, 0);
    EXPECT_TRUE(n.dirty());

    TempDir dir;
    const auto path = dir.path() / "d.QMm";
    put(path, morvek_test::editor_map_file(morvek_test::editor_map()));
    auto d = opened(path);
    EXPECT_FALSE(d.dirty());
    ASSERT_TRUE(d.apply_merging(move_army(5)).ok());
    EXPECT_TRUE(d.dirty());
    EXPECT_TRUE(d.undo());
    EXPECT_FALSE(d.dirty());
    EXPECT_TRUE(d.redo());
    EXPECT_TRUE(d.dirty());
    ASSERT_TRUE(d.save_to(path).ok());
    EXPECT_FALSE(d.dirty());
    EXPECT_TRUE(d.undo());
    EXPECT_TRUE(d.dirty());
    EXPECT_TRUE(d.redo());
    EXPECT_FALSE(d.dirty());
    EXPECT_FALSE(d.redo());

    d.begin_group("Drag");
    EXPECT_TRUE(d.dirty());
    d.end_group();
    EXPECT_FALSE(d.dirty());
    EXPECT_EQ(d.undo_list().size(), 1u);

    // A change after an undo empties the redo list; one that changes nothing leaves it.
    EXPECT_TRUE(d.undo());
    ASSERT_EQ(d.redo_list().size(), 1u);
    const auto& a = d.scenario().armies[0];
    auto same = d.apply_merging(command::MoveArmy{a.x, a.y, 1});
    ASSERT_TRUE(same.ok());
    EXPECT_FALSE(same->changed);
    EXPECT_EQ(d.redo_list().size(), 1u);
    ASSERT_TRUE(d.apply_merging(move_army(9)).ok());
    EXPECT_TRUE(d.redo_list().empty());
}

TEST(EditorDoc, TheCapDropsTheOldestAndStaysDirty) {
    auto d = EditorDoc::new_map(300, 300, 0);
    TempDir dir;
    ASSERT_TRUE(d.save_to(dir.path() / "cap.QMm").ok());
    ASSERT_TRUE(d.apply_merging(command::PlaceArmy{0, 0}).ok());
    for (uint16_t i = 1; i <= 200; ++i) ASSERT_TRUE(d.apply_merging(command::MoveArmy{i, 0, 1}).ok());
    EXPECT_EQ(d.undo_list().size(), 200u);
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(d.undo());
    EXPECT_FALSE(d.undo());
    // The state after the first, dropped entry: not the saved map.
    ASSERT_EQ(d.scenario().armies.size(), 1u);
    EXPECT_EQ(d.scenario().armies[0].x, 0);
    EXPECT_TRUE(d.dirty());
    ASSERT_TRUE(d.save_to(dir.path() / "cap.QMm").ok());
    EXPECT_FALSE(d.dirty());
}

TEST(EditorDoc, HitOrder) {
    auto d = EditorDoc::new_map(20, 20, 0);
    ASSERT_TRUE(d.apply_merging(command::PlaceBuilding{5, 5, 3, 3, 1, 1, 0}).ok());
    ASSERT_TRUE(d.apply_merging(command::PlaceBuilding{6, 6, 3, 3, 2, 2, 0}).ok());
    EXPECT_EQ(d.hit(5, 5), (Selection{Selection::Kind::Building, 2}));
    EXPECT_EQ(d.hit(3, 3), (Selection{Selection::Kind::Building, 1}));
    ASSERT_TRUE(d.apply_merging(command::PlacePoint{5, 5, true}).ok());
    EXPECT_EQ(d.hit(5, 5), (Selection{Selection::Kind::Point, 1}));
    ASSERT_TRUE(d.apply_merging(command::PlaceArmy{5, 5}).ok());
    EXPECT_EQ(d.hit(5, 5), (Selection{Selection::Kind::Army, 1}));
    EXPECT_EQ(d.hit(15, 15), Selection{});
    // A wide building covers the row above its body.
    ASSERT_TRUE(d.apply_merging(command::PlaceBuilding{12, 12, 3, 1, 13, 13, 0}).ok());
    EXPECT_EQ(d.hit(10, 11), (Selection{Selection::Kind::Building, 3}));
    EXPECT_EQ(d.hit(10, 10), Selection{});
}

TEST(EditorDoc, SaveRefusalsAndFailuresChangeNothing) {
    TempDir dir;
    const auto path = dir.path() / "keep.QMm";
    auto s = morvek_test::editor_map();
    put(path, morvek_test::editor_map_file(s));
    const auto before = bytes_of(path);
    auto d = opened(path);
    auto bad = d.scenario().armies[0];
    bad.faction = 9;
    ASSERT_TRUE(d.apply_merging(command::EditArmy{bad, 1}).ok());
    auto bad2 = d.scenario().armies[1];
    bad2.model = 0;
    ASSERT_TRUE(d.apply_merging(command::EditArmy{bad2, 2}).ok());
    auto r = d.save_to(path);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().text(), "the map has errors (2); fix them first");
    EXPECT_EQ(bytes_of(path), before);
    EXPECT_TRUE(d.dirty());

    ASSERT_TRUE(d.undo());
    ASSERT_TRUE(d.undo());
    ASSERT_TRUE(d.apply_merging(move_army(4)).ok());
    // The parent is a file: nothing is written, nothing beside it, the document as it was.
    const auto blocked = path / "sub" / "x.QMm";
    auto io = d.save_to(blocked);
    ASSERT_FALSE(io.ok());
    EXPECT_EQ(io.error().text().rfind("cannot write the map: ", 0), 0u);
    EXPECT_EQ(d.save_path(), path);
    EXPECT_TRUE(d.dirty());
    EXPECT_EQ(bytes_of(path), before);
    // The target is a folder.
    fs::create_directories(dir.path() / "folder.QMm");
    EXPECT_FALSE(d.save_to(dir.path() / "folder.QMm").ok());
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 2u);
}

TEST(EditorDoc, NamedCharacterUnitSurvivesSaving) {
    TempDir dir;
    auto d = EditorDoc::new_map(10, 10, 1);
    auto r = d.apply_merging(command::AddNamedCharacter{"Hero", 7});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->created, 1u);
    const auto path = dir.path() / "deep" / "er" / "named.QMm";
    ASSERT_TRUE(d.save_to(path).ok());
    auto back = opened(path);
    ASSERT_EQ(back.scenario().named_characters.size(), 1u);
    EXPECT_EQ(back.scenario().named_characters[0].unit, 7);
    EXPECT_EQ(back.scenario().named_characters[0].name, "Hero");
}

TEST(WriteAtomically, MakesFoldersAndLeavesNoSibling) {
    TempDir dir;
    const std::vector<uint8_t> data{1, 2, 3};
    ASSERT_TRUE(files::write_atomically(dir.path() / "a" / "b" / "f.bin", data).ok());
    EXPECT_EQ(bytes_of(dir.path() / "a" / "b" / "f.bin"), data);
    fs::create_directories(dir.path() / "d");
    EXPECT_FALSE(files::write_atomically(dir.path() / "d", data).ok());                        // EISDIR
    EXPECT_FALSE(files::write_atomically(dir.path() / "a" / "b" / "f.bin" / "g", data).ok());  // ENOTDIR
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "d", "f.bin"}));
}

TEST(IsInside, CanonicalOrAsGiven) {
    TempDir dir;
    fs::create_directories(dir.path() / "maps" / "sub");
    put(dir.path() / "maps" / "sub" / "m.QMm", {0});
    EXPECT_TRUE(files::is_inside(dir.path() / "maps" / "sub" / ".." / "sub" / "m.QMm", dir.path() / "maps"));
    EXPECT_FALSE(files::is_inside(dir.path() / "maps" / "sub" / "m.QMm", dir.path() / "map"));
    EXPECT_TRUE(files::is_inside("/nowhere/maps/x.QMm", "/nowhere/maps/"));
    EXPECT_FALSE(files::is_inside("/nowhere/mapsx/x.QMm", "/nowhere/maps"));
}

}  // namespace
}  // namespace editor::doc
