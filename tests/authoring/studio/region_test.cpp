// The map clipboard and stamps on the coast fixture, through a real
// workspace: copies, clears, pastes as one undo step each, and stamp pairs
// checked by outside readers.
#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <cstdio>
#include <memory>

#include "authoring/studio/guarded.hpp"
#include "authoring/studio/region/region.hpp"
#include "core/text/utf8.hpp"
#include "formats/qm/gfx/png.hpp"
#include "map_fixture.hpp"
#include "paste_literal.hpp"

namespace {

using namespace studio_map_test;
using studio::region::Clip;
using studio::region::ClipTable;
using studio::region::Target;
using studio::select::CellRect;
using studio::select::Mask;

const std::string COAST = "maps/coast/map.toml";

std::vector<std::uint8_t> terrain_of(studio::Workspace& ws) {
    return ws.terrains[ws.open_terrain("coast").value()].grid.codes;
}

// What a command prints, with its exit status.
struct Ran {
    int status = -1;
    std::string out;
};
Ran run_tool(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> p(::popen((command + " 2>&1").c_str(), "r"), ::pclose);
    std::string out;
    char buf[512];
    while (p && std::fgets(buf, sizeof buf, p.get())) out += buf;
    const int status = p ? ::pclose(p.release()) : -1;
    return {status, out};
}

std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(StudioRegion, CopiesKeepIdsAndPastesGiveFreshOnes) {
    Copy c("pkg_small");
    // Around the castle gate (10, 10): the castle and the raiders stand there.
    const Mask sel = Mask::of_rect(50, 50, CellRect{9, 9, 11, 11});
    auto clip = studio::region::copy_selection(c.ws, "coast", sel, Target{});
    ASSERT_TRUE(clip) << clip.error();
    EXPECT_EQ(clip.value().width, 3u);
    ASSERT_EQ(clip.value().entries.size(), 2u);
    EXPECT_NE(clip.value().entries[0].text.find("id = \"castle_1\""), std::string::npos);
    EXPECT_NE(clip.value().entries[0].text.find("cell = [1, 1]"), std::string::npos) << clip.value().entries[0].text;
    EXPECT_EQ(clip.value().entries[1].table, 2);

    const std::size_t steps = c.ws.history.undo.size();
    ASSERT_EQ(studio::region::paste_to(c.ws, "coast", clip.value(), 30, 30, Target{}).value(), 2u);
    ASSERT_EQ(studio::region::paste_to(c.ws, "coast", clip.value(), 35, 35, Target{}).value(), 2u);
    EXPECT_EQ(c.ws.history.undo.size(), steps + 2) << "one undo step a paste";
    const std::string text = c.text(COAST);
    const std::size_t second = text.find("id = \"castle_2\""), third = text.find("id = \"castle_3\"");
    ASSERT_NE(second, std::string::npos) << text;
    ASSERT_NE(third, std::string::npos) << text;
    EXPECT_NE(text.find("cell = [31, 31]", second), std::string::npos);
    EXPECT_NE(text.find("id = \"army_1\""), std::string::npos) << "the raiders' copy";
    EXPECT_NE(text.find("id = \"army_2\""), std::string::npos);
    EXPECT_EQ(c.ws.history.undo.back().label, "paste");
}

TEST(StudioRegion, PastedIdsFollowTheirTableAndEntriesOffTheMapAreLeft) {
    Copy c("pkg_small");
    Clip clip;
    clip.width = 3, clip.height = 3;
    clip.codes.assign(9, 10);
    clip.entries = {
        {"[[building]]\nid = \"b\"\ncell = [0, 0]\n", 1},
        {"[[building]]\nid = \"c\"\ncell = [1, 0]\n", 1},
        {"[[object]]\nkind = \"trees\"\nid = \"t\"\ncell = [0, 1]\n", 4},
        {"[[point]]\nid = \"p\"\ncell = [1, 1]\n", 3},
        {"[[point]]\ncell = [0, 1]\n", 3},
        {"[[object]]\nkind = \"stones\"\ncell = [2, 2]\n", 4},  // lands on (50, 50): off the 50 x 50 map
    };
    const auto before = terrain_of(c.ws);
    auto n = studio::region::paste_to(c.ws, "coast", clip, 48, 48, Target{});
    ASSERT_TRUE(n) << n.error();
    EXPECT_EQ(n.value(), 5u);
    const std::string text = c.text(COAST);
    EXPECT_NE(text.find("id = \"building_1\""), std::string::npos) << text;
    EXPECT_NE(text.find("id = \"building_2\""), std::string::npos);
    EXPECT_EQ(count_of(text, "id = \"point_1\""), 2u) << "the object and the point, each of its own table";
    EXPECT_EQ(text.find("stones"), std::string::npos);
    EXPECT_NE(text.find("[[point]]\ncell = [48, 49]"), std::string::npos) << "no id stays none";
    // Terrain: the four cells inside the map only.
    const auto after = terrain_of(c.ws);
    std::size_t changed = 0;
    for (std::size_t i = 0; i < after.size(); ++i) changed += after[i] != before[i];
    EXPECT_EQ(changed, 4u);
    EXPECT_EQ(after[49 * 50 + 49], 10);
}

TEST(StudioRegion, HiddenTerrainCopiesNoCellsAndPastesNone) {
    Copy c("pkg_small");
    Target no_terrain;
    no_terrain.terrain = false;
    const Mask sel = Mask::of_rect(50, 50, CellRect{0, 0, 3, 2});
    auto clip = studio::region::copy_selection(c.ws, "coast", sel, no_terrain);
    ASSERT_TRUE(clip);
    ASSERT_TRUE(clip.value().mask);
    EXPECT_EQ(*clip.value().mask, std::vector<std::uint8_t>(12, 0));
    const auto before = terrain_of(c.ws);
    ASSERT_TRUE(studio::region::paste_to(c.ws, "coast", clip.value(), 20, 20, Target{}));
    EXPECT_EQ(terrain_of(c.ws), before);
}

TEST(StudioRegion, SelectionsPastTheEdgeAndOutsideTheMap) {
    Copy c("pkg_small");
    auto part =
        studio::region::copy_selection(c.ws, "coast", Mask::of_rect(60, 60, CellRect{47, 47, 55, 55}), Target{});
    ASSERT_TRUE(part);
    EXPECT_EQ(part.value().width, 3u);
    EXPECT_EQ(part.value().height, 3u);
    auto outside =
        studio::region::copy_selection(c.ws, "coast", Mask::of_rect(60, 60, CellRect{52, 52, 55, 55}), Target{});
    ASSERT_FALSE(outside);
    EXPECT_EQ(outside.error(), "the selection is outside the map");
    EXPECT_EQ(studio::region::copy_selection(c.ws, "coast", Mask::empty(50, 50), Target{}).error(),
              "nothing is selected");
}

TEST(StudioRegion, AFailureMidPasteChangesNothing) {
    Copy c("pkg_small");
    Clip clip;
    clip.width = clip.height = 2;
    clip.codes.assign(4, 13);
    clip.entries = {{"[[point]]\ncell = [0, 0]\n", 3}};
    // A map text that stopped parsing: the paint goes in, then reading the
    // ids in use fails and the group is taken back.
    const auto picture = c.ws.terrains[c.ws.open_terrain("coast").value()].bytes();
    ASSERT_FALSE(c.ws.set_texts("type", {{COAST, c.text(COAST) + "\n[[broken\n"}}));
    const std::string text = c.text(COAST);
    const std::size_t steps = c.ws.history.undo.size();
    auto n = studio::region::paste_to(c.ws, "coast", clip, 5, 5, Target{});
    ASSERT_FALSE(n);
    EXPECT_EQ(c.text(COAST), text);
    EXPECT_EQ(c.ws.terrains[c.ws.open_terrain("coast").value()].bytes(), picture);
    EXPECT_EQ(c.ws.history.undo.size(), steps);
}

TEST(StudioRegion, ClearAndCutAreOneStepEach) {
    Copy c("pkg_small");
    const Mask sel =
        Mask::of_rect(50, 50, CellRect{2, 6, 4, 13});  // the two plants at (3, 7) and the bridge at (3, 12)
    const std::size_t steps = c.ws.history.undo.size();
    auto n = studio::region::clear(c.ws, "coast", sel, Target{}, "delete");
    ASSERT_TRUE(n) << n.error();
    EXPECT_EQ(n.value(), 3u) << "the tree, the thicket and the bridge";
    EXPECT_EQ(c.ws.history.undo.size(), steps + 1);
    const std::string text = c.text(COAST);
    EXPECT_EQ(text.find("bridge_1"), std::string::npos);
    EXPECT_NE(text.find("[hero]"), std::string::npos) << "the hero is never cleared";
    EXPECT_EQ(terrain_of(c.ws)[7 * 50 + 3], 6);

    Copy d("pkg_small");
    auto clip = studio::region::cut(d.ws, "coast", Mask::of_rect(50, 50, CellRect{9, 9, 11, 11}), Target{});
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip.value().entries.size(), 2u);
    EXPECT_EQ(d.ws.history.undo.back().label, "cut");
    EXPECT_EQ(d.text(COAST).find("castle_1\""), std::string::npos);
}

TEST(StudioRegion, OnePastePerTableGivesTheTextOfOneAddPerEntry) {
    // Into a map with no points or objects, the tables mixed: the order of
    // the new tables must come out as entry-by-entry adds leave it.
    for (const char* base : {"title = \"t\"\n\n[hero]\ncell = [1, 1]\n",
                             "title = \"t\"\n\n[[object]]\nkind = \"trees\"\ncell = [2, 2]\n\n# end\n"}) {
        Copy a("pkg_small"), b("pkg_small");
        for (Copy* c : {&a, &b}) ASSERT_FALSE(c->ws.set_texts("base", {{COAST, base}}));
        Clip clip;
        clip.width = clip.height = 4;
        clip.codes.assign(16, 6);
        clip.entries = {{"[[object]]\nkind = \"trees\"\ncell = [0, 0]\n", 4},
                        {"[[point]]\nid = \"p\"\ncell = [1, 0]\n", 3},
                        {"[[object]]\nkind = \"stones\"  # a comment\ncell = [2, 0]\n", 4},
                        {"[[point]]\ncell = [3, 3]\n", 3}};
        ASSERT_TRUE(studio::region::paste_to(a.ws, "coast", clip, 4, 4, Target{}));
        ASSERT_TRUE(studio_region_test::paste_literal(b.ws, "coast", clip, 4, 4, Target{}));
        EXPECT_EQ(a.text(COAST), b.text(COAST));
    }
}

TEST(StudioRegion, FieldTakesTheFirstTableOfTheFirstKey) {
    EXPECT_EQ(studio::region::field("[[building]]\ntype = \"castle\"\n", "type"), "castle");
    EXPECT_EQ(studio::region::field("[[building]]\ntype = 3\n", "type"), std::nullopt);
    EXPECT_EQ(studio::region::field("[building]\ntype = \"castle\"\n", "type"), std::nullopt);
    EXPECT_EQ(studio::region::field("not toml [", "type"), std::nullopt);
}

Clip small_clip() {
    Clip c;
    c.width = 3, c.height = 2;
    c.codes = {6, 1, 15, 0, 2, 14};
    c.mask = std::vector<std::uint8_t>{1, 1, 0, 0, 1, 1};
    c.entries = {{"[[building]]\nid = \"castle_1\"\ntype = \"castle\"\ncell = [1, 1]\n", 1},
                 {"[[object]]\nkind = \"trees\"\ncell = [0, 0]\n", 4}};
    return c;
}

TEST(StudioStamps, SavedPairReadsBackAndOutsideReadersAgree) {
    morvek_test::TempDir pkg("stamps");
    Clip clip = small_clip();
    ASSERT_EQ(studio::region::save_stamp(pkg.path(), "Hill", clip), std::nullopt);
    const auto listed = studio::region::list_stamps(pkg.path());
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].name, "Hill");
    EXPECT_EQ(listed[0].clip, clip);
    EXPECT_EQ(read_all(pkg.path() / ".editor/stamps/Hill.toml"), read_all(data("stamp_golden.toml")));

    // Code 16 is drawn in the colour of 15.
    clip.codes[0] = 16;
    ASSERT_EQ(studio::region::save_stamp(pkg.path(), "High", clip), std::nullopt);
    const std::string png = (pkg.path() / ".editor/stamps/High.png").string();
    const Ran check = run_tool("pngcheck -v '" + png + "'");
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_NE(check.out.find("3 x 2 image, 24-bit RGB, non-interlaced"), std::string::npos) << check.out;
    const Ran pil = run_tool("/usr/bin/python3 -c \"from PIL import Image; im = Image.open('" + png +
                             "'); print(im.mode, im.size, list(im.getdata()))\"");
    EXPECT_EQ(pil.status, 0) << pil.out;
    EXPECT_EQ(pil.out,
              "RGB (3, 2) [(200, 216, 232), (58, 127, 191), (200, 216, 232), (143, 208, 224), (29, 79, 138), "
              "(240, 244, 248)]\n");
}

TEST(StudioStamps, BrokenStampsAreLeftOutAndNamesSortByBytes) {
    morvek_test::TempDir pkg("stamps");
    const Clip clip = small_clip();
    for (const char* name : {"b", "A", "a"})
        ASSERT_EQ(studio::region::save_stamp(pkg.path(), name, clip), std::nullopt);
    const std::filesystem::path folder = pkg.path() / ".editor/stamps";
    const std::string text = studio::region::stamp_text(clip), png = studio::region::stamp_picture(clip).value();
    const auto put = [&](const std::string& name, const std::string& t, const std::string& p) {
        std::ofstream(folder / (name + ".toml"), std::ios::binary) << t;
        std::ofstream(folder / (name + ".png"), std::ios::binary) << p;
    };
    std::string short_row = text;
    short_row.replace(short_row.find("\"##.\""), 5, "\"##\"");
    put("short", short_row, png);
    // One pixel of a map's override colour, in an RGB picture.
    pack::terrain::Palette odd = pack::terrain::Palette::defaults();
    odd.colours[1] = {1, 2, 3};
    const auto odd_png = pack::terrain::encode({clip.codes, 3, 2}, odd);
    put("override", text, std::string(odd_png.begin(), odd_png.end()));
    std::vector<std::uint8_t> rgba;
    for (std::uint8_t code : clip.codes) {
        const auto& k = pack::terrain::KINDS[code];
        rgba.insert(rgba.end(), {k.red, k.green, k.blue, 255});
    }
    put("rgba", text, qm::gfx::encode_png(3, 2, rgba).value());
    put("nopicture", text, "");
    std::filesystem::remove(folder / "nopicture.png");
    // A link to a good stamp's text is not followed.
    std::filesystem::create_symlink(folder / "A.toml", folder / "linked.toml");
    std::filesystem::copy_file(folder / "A.png", folder / "linked.png");

    std::vector<std::string> names;
    for (const auto& s : studio::region::list_stamps(pkg.path())) names.push_back(s.name);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "a", "b"}));

    // A stamps folder that is a link lists nothing.
    morvek_test::TempDir other("stamps-link");
    std::filesystem::create_directories(other.path() / ".editor");
    std::filesystem::create_symlink(folder, other.path() / ".editor/stamps");
    EXPECT_TRUE(studio::region::list_stamps(other.path()).empty());
}

TEST(StudioStamps, NamesAreTrimmedAndRefusedByTheRule) {
    morvek_test::TempDir pkg("stamps");
    const Clip clip = small_clip();
    ASSERT_EQ(studio::region::save_stamp(pkg.path(), " Hill 2 ", clip), std::nullopt);
    EXPECT_TRUE(std::filesystem::exists(pkg.path() / ".editor/stamps/Hill 2.toml"));
    EXPECT_TRUE(std::filesystem::exists(pkg.path() / ".editor/stamps/Hill 2.png"));
    const std::string rule = " is not a stamp name: letters, digits, spaces, - and _ (up to 40)";
    const struct {
        std::string name;
        std::optional<std::string> error;
    } cases[] = {
        {std::string(41, 'a'), "\"" + std::string(41, 'a') + "\"" + rule},
        {std::string(40, 'a'), std::nullopt},
        {"a.b", "\"a.b\"" + rule},
        {"a/b", "\"a/b\"" + rule},
        {"   ", "\"\"" + rule},
        {"Холм_2-й", std::nullopt},
        {[] {
             std::string s;
             for (int i = 0; i < 40; ++i) s += "ж";
             return s;
         }(),
         std::nullopt},
        {"a\"b", "\"a\\\"b\"" + rule},
    };
    for (const auto& c : cases) EXPECT_EQ(studio::region::save_stamp(pkg.path(), c.name, clip), c.error) << c.name;
}

TEST(StudioStamps, NameCharactersFollowIcu) {
    for (UChar32 c = 0x20; c < 0x3000; ++c) {
        if (c >= 0xD800 && c < 0xE000) continue;
        std::string name = "a";
        text::append_utf8(name, char32_t(c));
        name += "a";
        const int8_t type = u_charType(c);
        const bool ok = c == ' ' || c == '-' || c == '_' || u_hasBinaryProperty(c, UCHAR_ALPHABETIC) ||
                        type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
        EXPECT_EQ(studio::region::valid_name(name), ok) << std::hex << c;
    }
}

TEST(StudioStamps, AFailedSaveKeepsTheOldPair) {
    morvek_test::TempDir pkg("stamps");
    const Clip old = small_clip();
    ASSERT_EQ(studio::region::save_stamp(pkg.path(), "Keep", old), std::nullopt);
    Clip bigger = old;
    bigger.width = 2, bigger.height = 3;
    bigger.mask.reset();
    for (const char* refused : {".png", ".toml"}) {
        studio::guarded::WRITE_HOOK.slot() = [&](std::string_view path) -> std::optional<std::string> {
            if (path.ends_with(refused)) return "refused";
            return std::nullopt;
        };
        const auto e = studio::region::save_stamp(pkg.path(), "Keep", bigger);
        studio::guarded::WRITE_HOOK.slot() = nullptr;
        ASSERT_TRUE(e);
        EXPECT_EQ(e->rfind(std::string(refused) == ".png" ? "cannot write the stamp's picture: "
                                                          : "cannot write the stamp: ",
                           0),
                  0u)
            << *e;
        const auto listed = studio::region::list_stamps(pkg.path());
        ASSERT_EQ(listed.size(), 1u) << refused;
        EXPECT_EQ(listed[0].clip, old);
    }
    std::vector<std::string> left;
    for (const auto& f : std::filesystem::directory_iterator(pkg.path() / ".editor/stamps"))
        left.push_back(f.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"Keep.png", "Keep.toml"})) << "no temporary stays";
}

}  // namespace
