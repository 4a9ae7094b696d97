// The source-game art holder over pictures from memory: its caches and
// remembered absences, portraits, figure sheets and shadows, minimap
// colours, the warm-up's guards, the building-cards switch and the listing.
#include "ui/kit/layers/qm_art/qm_art.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "support/child.hpp"
#include "support/env.hpp"
#include "support/ui/kit/base/clock/fixed.hpp"
#include "support/temp_dir.hpp"
#include "ui/shell/headless_shell.hpp"

namespace ui::qm_art {
namespace {

qm::QmError missing(const std::string& what) { return qm::QmError(qm::QmError::Io::invalid_data(what)); }

qm::gfx::Image solid(uint32_t w, uint32_t h, std::array<uint8_t, 4> px) {
    qm::gfx::Image img = qm::gfx::blank(w, h);
    for (size_t i = 0; i < img.rgba.size(); i += 4)
        for (size_t c = 0; c < 4; ++c) img.rgba[i + c] = px[c];
    return img;
}

struct MemoryArt final : ArtSource {
    std::map<std::string, std::vector<qm::gfx::Image>> files;
    std::map<uint8_t, qm::gfx::Image> grounds;
    std::map<uint32_t, size_t> unit_frames;
    std::map<std::string, int> asked;
    qm::QmResult<qm::gfx::preload::Pictures> sheet(const std::string& rel) override {
        ++asked[rel];
        auto it = files.find(rel);
        if (it == files.end()) return base::err(missing("no " + rel));
        return std::make_shared<const std::vector<qm::gfx::Image>>(it->second);
    }
    qm::QmResult<std::vector<qm::gfx::Image>> graphic(const std::string& rel) override {
        ++asked[rel];
        auto it = files.find(rel);
        if (it == files.end()) return base::err(missing("no " + rel));
        return it->second;
    }
    qm::QmResult<qm::gfx::ObjectSprites> map_objects() override { return base::err(missing("no objects")); }
    qm::QmResult<qm::gfx::Image> terrain_texture(uint8_t code) override {
        ++asked["terrain " + std::to_string(code)];
        auto it = grounds.find(code);
        if (it == grounds.end()) return base::err(missing("no ground"));
        return it->second;
    }
    std::optional<size_t> unit_picture_frame(uint32_t unit) override {
        auto it = unit_frames.find(unit);
        if (it == unit_frames.end()) return std::nullopt;
        return it->second;
    }
    std::optional<uint64_t> artefact_icon_frame(uint32_t item) override {
        if (item == 0) return std::nullopt;
        return item - 1;
    }
};

class Holder : public ::testing::Test {
protected:
    shell::HeadlessShell shell;
    MemoryArt* mem = nullptr;
    std::optional<QmArt> art;
    void SetUp() override {
        shell::set_active(&shell);
        auto m = std::make_unique<MemoryArt>();
        mem = m.get();
        art.emplace(std::move(m));
    }
    void TearDown() override { shell::set_active(nullptr); }
    std::vector<uint8_t> texels(const chrome::Texture& t) { return shell.recording().texture(t.id)->rgba; }
};

TEST_F(Holder, PortraitsAreOpaqueAndAbsencesAreRemembered) {
    mem->files["Graphics/Objects/Icons.ugs"] = {solid(1, 1, {1, 2, 3, 4}), solid(1, 1, {5, 6, 7, 0})};
    mem->unit_frames = {{10, 1}, {11, 5}};
    auto p = art->unit_portrait(10);
    ASSERT_TRUE(p);
    EXPECT_EQ(texels(*p), (std::vector<uint8_t>{5, 6, 7, 255}));
    EXPECT_EQ(art->unit_portrait(10), p);
    EXPECT_FALSE(art->unit_portrait(11));  // the frame lies outside the list
    EXPECT_FALSE(art->unit_portrait(12));  // no frame
    EXPECT_EQ(mem->asked["Graphics/Objects/Icons.ugs"], 1);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(art->terrain(3));
    EXPECT_FALSE(art->terrain(3));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Quelmarch art: terrain texture: "), std::string::npos);
    EXPECT_EQ(mem->asked["terrain 3"], 1);
    // Item icons come unchanged; a missing list is logged once as empty.
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(art->item_icon(1));
    EXPECT_FALSE(art->item_icon(2));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Quelmarch art: item icons: "), std::string::npos);
    EXPECT_EQ(mem->asked["Graphics/Objects/Items.ugs"], 1);
}

TEST_F(Holder, FiguresNeedSixtyFourEqualSquareFrames) {
    std::vector<qm::gfx::Image> frames;
    for (int i = 0; i < 64; ++i) frames.push_back(solid(2, 2, {uint8_t(i), 0, 0, 200}));
    mem->files["Graphics/Units/Knight.ugs"] = frames;
    auto f63 = frames;
    f63.pop_back();
    mem->files["Graphics/Units/Short.ugs"] = f63;
    auto f65 = frames;
    f65.push_back(frames[0]);
    mem->files["Graphics/Units/Long.ugs"] = f65;
    auto odd = frames;
    odd[5] = solid(2, 3, {0, 0, 0, 0});
    mem->files["Graphics/Units/Odd.ugs"] = odd;
    for (const char* bad : {"Short", "Long", "Odd"}) {
        EXPECT_FALSE(art->figure_sheet_texture(bad)) << bad;
        EXPECT_FALSE(art->figure_shadow(bad)) << bad;
        EXPECT_FALSE(art->figure_sheet_texture(bad)) << bad;
        EXPECT_EQ(mem->asked["Graphics/Units/" + std::string(bad) + ".ugs"], 1) << bad;
    }
    auto sheet = art->figure_sheet_texture("Knight");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->w, 16u);
    EXPECT_EQ(sheet->h, 16u);
    // Frame 9 sits at column 1, row 1.
    EXPECT_EQ(texels(*sheet)[(2 * 16 + 2) * 4], 9);
    // The studio's thumbnail is the same sheet on the CPU side.
    const auto thumb = art->figure_sheet("Knight");
    ASSERT_TRUE(thumb);
    EXPECT_EQ(std::vector<uint8_t>(thumb->rgba.begin(), thumb->rgba.end()), texels(*sheet));
    auto shadow = art->figure_shadow("Knight");
    ASSERT_TRUE(shadow);
    EXPECT_EQ(shadow->frame, 2.0f);
    const auto hard = texels(shadow->silhouette);
    EXPECT_EQ(hard[0], 255);  // white
    EXPECT_EQ(hard[3], 0);    // alpha 200 lies below the silhouette's threshold of 204
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(art->figure_sheet_texture("Nobody"));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Quelmarch art: map figures: "), std::string::npos);
}

TEST_F(Holder, MapObjectsThatFailToLoadAreLoggedOnceAndLeaveAnEmptySet) {
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(art->object(1, 2));
    EXPECT_FALSE(art->object(1, 3));
    EXPECT_TRUE(art->map_objects().sprites.empty());
    const std::string log = ::testing::internal::GetCapturedStderr();
    const std::string line = "Quelmarch art: map objects: ";
    ASSERT_NE(log.find(line), std::string::npos);
    EXPECT_EQ(log.find(line), log.rfind(line));
}

TEST_F(Holder, MinimapColoursAverageSixteenSamplesWithNonNegativeRemainders) {
    qm::gfx::Image ground = qm::gfx::blank(4, 4);
    for (uint32_t i = 0; i < 16; ++i) ground.rgba[4 * i] = uint8_t(i * 10), ground.rgba[4 * i + 1] = 16;
    mem->grounds[2] = ground;
    // x0 = (0 * 32 + 16) mod 4 = 0, y0 = 11 mod 4 = 3; columns 0, 3, 2, 1, rows 3, 2, 1, 0: every pixel once.
    const auto c = art->minimap_ground(2, 0, 0);
    ASSERT_TRUE(c);
    EXPECT_EQ(*c, (std::array<uint8_t, 3>{75, 16, 0}));  // 1200 / 16
    EXPECT_EQ(art->minimap_ground(2, -1, -7), c);        // every sample still inside
    EXPECT_FALSE(art->minimap_ground(16, 0, 0));
    EXPECT_FALSE(art->minimap_ground(3, 0, 0));
    EXPECT_EQ(mem->asked["terrain 2"], 1);  // the 16 sources are read once
}

TEST_F(Holder, WarmUpDoesNothingUnderTheFixedClockOrWhenEmpty) {
    EXPECT_EQ(art->warm(4), 0);
    art->queue_warm("/x/Icons.ugs", {Warm::Portrait, 7});
    {
        morvek_test::FixedClock fixed;
        EXPECT_EQ(art->warm(4), 0);
    }
    ASSERT_EQ(art->warm_queue().size(), 1u);
    // A picture the preload workers have not decoded keeps its place.
    art->warm(4);
    ASSERT_EQ(art->warm_queue().size(), 1u);
    EXPECT_EQ(art->warm_queue().front().second, (Warm{Warm::Portrait, 7}));
}

// The ground drawing is made once from the terrain pictures the install
// has; without any it is absent, logged once, and not tried again.
TEST_F(Holder, TheTerrainLayerTakesTheGroundsThereAreOnce) {
    mem->grounds[0] = solid(64, 64, {10, 20, 30, 255});
    mem->grounds[5] = solid(32, 32, {200, 100, 50, 255});
    const auto& layer = art->terrain_layer();
    ASSERT_TRUE(layer);
    EXPECT_TRUE(layer->has_ground()[0] && layer->has_ground()[5]);
    EXPECT_FALSE(layer->has_ground()[1]);
    EXPECT_EQ(layer->fallback()[1], 0x3C6EB4FFu);
    // The tile size comes from the first code with a picture.
    EXPECT_EQ(layer->atlas().tile, (std::pair{64.0f, 64.0f}));
    EXPECT_EQ(layer->water_frames(), 0u);
    EXPECT_EQ(&art->terrain_layer(), &layer);
    EXPECT_EQ(mem->asked["terrain 5"], 1);

    auto bare = std::make_unique<MemoryArt>();
    MemoryArt* none = bare.get();
    QmArt empty(std::move(bare));
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(empty.terrain_layer());
    EXPECT_FALSE(empty.terrain_layer());
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(none->asked["terrain 0"], 1);
    size_t lines = 0;
    for (size_t at = log.find("terrain layer: no ground picture"); at != std::string::npos;
         at = log.find("terrain layer: no ground picture", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u);
}

TEST(BuildingCards, OnlyATrimmedOne) {
    EXPECT_TRUE(building_cards_from(" 1 "));
    EXPECT_TRUE(building_cards_from("1"));
    EXPECT_FALSE(building_cards_from("true"));
    EXPECT_FALSE(building_cards_from("2"));
    EXPECT_FALSE(building_cards_from(nullptr));
}

TEST(Downscale, FiveByThreeByTwo) {
    qm::gfx::Image p = qm::gfx::blank(5, 3);
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 5; ++x) p.rgba[(y * 5 + x) * 4] = uint8_t(10 * (y * 5 + x));
    const qm::gfx::Image d = downscale(p, 2);
    EXPECT_EQ(d.width, 3u);
    EXPECT_EQ(d.height, 2u);
    EXPECT_EQ(d.rgba[(0 * 3 + 2) * 4], (40 + 90) / 2);  // top right: two pixels
    EXPECT_EQ(d.rgba[(1 * 3 + 2) * 4], 140);            // bottom right: one pixel
}

TEST(GraphicsFiles, SortedDepthFirstPictureFilesOnly) {
    morvek_test::TempDir dir;
    const auto root = dir.path();
    std::filesystem::create_directories(root / "B");
    std::filesystem::create_directories(root / "a" / "deep");
    for (const char* f : {"z.LIT", "a/x.ugs", "a/deep/m.bmp", "a/notes.txt", "B/s.spi", "c.png"})
        std::ofstream(root / f) << "x";
    std::vector<std::filesystem::path> out;
    graphics_files(root, out);
    std::vector<std::string> names;
    for (const auto& p : out) names.push_back(std::filesystem::relative(p, root).string());
    EXPECT_EQ(names, (std::vector<std::string>{"B/s.spi", "a/deep/m.bmp", "a/x.ugs", "z.LIT"}));
}

TEST(QmArtFromEnv, NoInstallGivesNothing) {
    morvek_test::TempDir home;
    const int code = morvek_test::in_child([&] {
        morvek_test::set_env("HOME", home.path().string());
        morvek_test::set_env("MORVEK_QM_DIR", std::nullopt);
        morvek_test::set_env("XDG_CONFIG_HOME", std::nullopt);
        return QmArt::from_env() ? 1 : 0;
    });
    EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace ui::qm_art
