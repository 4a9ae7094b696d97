// The depth-card work of the art holder over buildings from memory and a
// service whose worker a test hands in: the guards before any work, the
// queue fed within the in-flight limit, refused jobs kept in order, the
// count of pictures still without cards, and the cards' lookup.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "formats/depth/cache/cache.hpp"
#include "formats/depth/depth.hpp"
#include "support/env.hpp"
#include "support/services/depth/inline_service.hpp"
#include "support/temp_dir.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/shell/headless_shell.hpp"

namespace ui::qm_art {
namespace {

using depth::queue::Card;

qm::gfx::Image picture(uint32_t w, uint32_t h, uint8_t shade) {
    qm::gfx::Image img = qm::gfx::blank(w, h);
    for (size_t i = 0; i < img.rgba.size(); i += 4) img.rgba[i] = shade, img.rgba[i + 3] = 255;
    return img;
}

// Six buildings (kind 1, codes 0..5) and one decoration.
struct Buildings final : ArtSource {
    qm::QmResult<qm::gfx::preload::Pictures> sheet(const std::string&) override {
        return base::err(qm::QmError(qm::QmError::Io::invalid_data("none")));
    }
    qm::QmResult<std::vector<qm::gfx::Image>> graphic(const std::string&) override {
        return base::err(qm::QmError(qm::QmError::Io::invalid_data("none")));
    }
    qm::QmResult<qm::gfx::ObjectSprites> map_objects() override {
        qm::gfx::ObjectSprites s;
        s.sprites.push_back({0, 1, 0, {}, picture(8, 8, 9), 0});
        for (uint32_t b = 0; b < 6; ++b) s.sprites.push_back({1, b, 0, {}, picture(10, 12, uint8_t(20 + b)), 0});
        return s;
    }
    qm::QmResult<qm::gfx::Image> terrain_texture(uint8_t) override {
        return base::err(qm::QmError(qm::QmError::Io::invalid_data("none")));
    }
    std::optional<size_t> unit_picture_frame(uint32_t) override { return std::nullopt; }
    std::optional<uint64_t> artefact_icon_frame(uint32_t) override { return std::nullopt; }
};

// One card whose foot is the picture's first code.
Card card_for(const depth::queue::Job& job) {
    Card c;
    c.foot = {float(job.key.first), 0};
    c.verts = {{0, 0}, {1, 0}, {0, 1}};
    c.tris = {0, 1, 2};
    return c;
}

struct DepthWork : ::testing::Test {
    shell::HeadlessShell shell;
    morvek_test::TempDir dir{"depth"};
    std::optional<morvek_test::EnvVar> model;
    morvek_test::EnvVar no_snapshot{"MORVEK_SNAPSHOT", std::nullopt};
    std::optional<QmArt> art;
    int started = 0;
    void SetUp() override {
        shell::set_active(&shell);
        BUILDING_CARDS.slot() = true;
        const std::filesystem::path file = dir.path() / "model.onnx";
        std::ofstream(file) << "weights";
        model.emplace("MORVEK_DEPTH_MODEL", file.string());
        art.emplace(std::make_unique<Buildings>());
        art->set_depth_start([this](const std::filesystem::path&, const std::optional<std::filesystem::path>&) {
            ++started;
            return std::optional<depth::work::Service>(
                morvek_test::depth_work::inline_service([](const depth::queue::Job& job) {
                    return job.key.first == 2 ? std::vector<Card>{} : std::vector<Card>{card_for(job)};
                }));
        });
    }
    void TearDown() override {
        BUILDING_CARDS.slot().reset();
        depth::set_unknown(0);
        shell::set_active(nullptr);
    }
};

TEST_F(DepthWork, NothingRunsWithoutPermissionTheSwitchOrAModel) {
    ASSERT_TRUE(art->atlas());
    EXPECT_EQ(art->atlas()->depth_queue.size(), 6u);
    EXPECT_EQ(depth::unknown(), 6u);
    art->depth_tick(false);
    EXPECT_EQ(started, 0);
    BUILDING_CARDS.slot() = false;
    art->depth_tick(true);
    EXPECT_EQ(started, 0);
    EXPECT_EQ(art->atlas()->building_cards(0, 0), nullptr);
    BUILDING_CARDS.slot() = true;
    {
        const morvek_test::EnvVar snapshot("MORVEK_SNAPSHOT", "1");
        art->depth_tick(true);
    }
    model.reset();
    {
        const morvek_test::EnvVar none("MORVEK_DEPTH_MODEL", std::nullopt);
        art->depth_tick(true);
    }
    EXPECT_EQ(started, 0);
    EXPECT_FALSE(art->depth_service());
}

// A missing model is not looked for on every frame: one that comes later is
// taken up once the wait after the miss is over.
TEST_F(DepthWork, AMissingModelIsLookedForAgainAfterAWaitNotEachFrame) {
    {
        const morvek_test::EnvVar none("MORVEK_DEPTH_MODEL", (dir.path() / "absent.onnx").string());
        art->depth_tick(true);
    }
    for (uint32_t i = 0; i < QmArt::DEPTH_RETRY_FRAMES; ++i) art->depth_tick(true);
    EXPECT_EQ(started, 0);
    EXPECT_FALSE(art->depth_service());
    art->depth_tick(true);
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(art->depth_service());
}

TEST_F(DepthWork, FourInFlightThenTheRestAndEmptyCardsAreNotKept) {
    art->depth_tick(true);
    EXPECT_EQ(started, 1);
    ASSERT_TRUE(art->depth_service());
    EXPECT_EQ(art->depth_service()->pending, 4u);
    EXPECT_EQ(art->atlas()->depth_queue.size(), 2u);
    EXPECT_EQ(depth::unknown(), 6u);
    // Next frame: the four come back, the last two go out.
    art->depth_tick(true);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(art->depth_service()->pending, 2u);
    EXPECT_TRUE(art->atlas()->depth_queue.empty());
    EXPECT_EQ(depth::unknown(), 2u);
    art->depth_tick(true);
    EXPECT_EQ(depth::unknown(), 0u);
    const Atlas& a = *art->atlas();
    for (uint8_t b = 0; b < 6; ++b) {
        const std::vector<Card>* cards = a.building_cards(b, 0);
        if (b == 2) {
            EXPECT_EQ(cards, nullptr);  // the worker found no card
            continue;
        }
        ASSERT_NE(cards, nullptr) << int(b);
        ASSERT_EQ(cards->size(), 1u);
        EXPECT_EQ(cards->front().foot[0], float(b));
    }
}

TEST_F(DepthWork, ARefusedJobGoesBackToTheFrontAndTheCountKeepsIt) {
    // A service whose model never loaded refuses every job.
    art->set_depth_start([this](const std::filesystem::path&, const std::optional<std::filesystem::path>&) {
        ++started;
        return std::optional<depth::work::Service>(morvek_test::depth_work::inline_service({}));
    });
    art->depth_tick(true);
    art->depth_tick(true);
    EXPECT_EQ(started, 1);
    const Atlas& a = *art->atlas();
    ASSERT_EQ(a.depth_queue.size(), 6u);
    EXPECT_EQ(a.depth_queue.front(), 1u);  // the first building's sprite index
    EXPECT_EQ(depth::unknown(), 6u);
}

// Two buildings painted in two layers of red, which the test network
// (depth = twice the red plane) splits into two cards each.
struct LayeredBuildings final : ArtSource {
    qm::QmResult<qm::gfx::preload::Pictures> sheet(const std::string&) override {
        return base::err(qm::QmError(qm::QmError::Io::invalid_data("none")));
    }
    qm::QmResult<std::vector<qm::gfx::Image>> graphic(const std::string&) override {
        return base::err(qm::QmError(qm::QmError::Io::invalid_data("none")));
    }
    qm::QmResult<qm::gfx::ObjectSprites> map_objects() override {
        qm::gfx::ObjectSprites s;
        for (uint32_t b = 0; b < 2; ++b) {
            qm::gfx::Image img = qm::gfx::blank(30 + b, 24);
            for (uint32_t y = 0; y < img.height; ++y)
                for (uint32_t x = 0; x < img.width; ++x) {
                    uint8_t* p = &img.rgba[(size_t(y) * img.width + x) * 4];
                    p[0] = y < 12 ? 30 : 220;
                    p[3] = 255;
                }
            s.sprites.push_back({1, b, 0, {}, std::move(img), 0});
        }
        return s;
    }
    qm::QmResult<qm::gfx::Image> terrain_texture(uint8_t) override {
        return base::err(qm::QmError(qm::QmError::Io::invalid_data("none")));
    }
    std::optional<size_t> unit_picture_frame(uint32_t) override { return std::nullopt; }
    std::optional<uint64_t> artefact_icon_frame(uint32_t) override { return std::nullopt; }
};

TEST(DepthCards, TheServiceStandsModBuildingsUpAndCachesTheirCards) {
    shell::HeadlessShell shell;
    shell::set_active(&shell);
    BUILDING_CARDS.slot() = true;
    morvek_test::TempDir home{"depth-home"};
    const morvek_test::EnvVar home_var("HOME", home.path().string());
    const morvek_test::EnvVar no_snapshot("MORVEK_SNAPSHOT", std::nullopt);
    const morvek_test::EnvVar model("MORVEK_DEPTH_MODEL",
                                    (std::filesystem::path(MORVEK_TEST_DATA) / "depth" / "good.onnx").string());
    {
        QmArt art(std::make_unique<LayeredBuildings>());
        ASSERT_TRUE(art.atlas());
        EXPECT_EQ(depth::unknown(), 2u);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        do {
            art.depth_tick(true);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } while (depth::unknown() != 0 && std::chrono::steady_clock::now() < until);
        ASSERT_EQ(depth::unknown(), 0u);
        for (uint8_t b = 0; b < 2; ++b) {
            const std::vector<Card>* cards = art.atlas()->building_cards(b, 0);
            ASSERT_NE(cards, nullptr) << int(b);
            EXPECT_EQ(cards->size(), 2u);
        }
    }
    // The next run reads them from the card cache: nothing left to compute.
    {
        QmArt art(std::make_unique<LayeredBuildings>());
        ASSERT_TRUE(art.atlas());
        EXPECT_EQ(depth::unknown(), 0u);
        ASSERT_NE(art.atlas()->building_cards(1, 0), nullptr);
        EXPECT_EQ(art.atlas()->building_cards(1, 0)->size(), 2u);
    }
    BUILDING_CARDS.slot().reset();
    depth::set_unknown(0);
    shell::set_active(nullptr);
}

}  // namespace
}  // namespace ui::qm_art
