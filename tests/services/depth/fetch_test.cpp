// The model download against the loopback HTTPS server (the test authority
// trusted, verification on): where the model is looked for, the checks of
// what arrived, the progress the options show, and a service left without a
// model taking up a later download.
#include "services/depth/fetch/fetch.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "core/digest/sha256.hpp"
#include "services/depth/work/work.hpp"
#include "support/child.hpp"
#include "support/env.hpp"
#include "support/services/depth/source.hpp"
#include "support/services/net/loopback.hpp"
#include "support/temp_dir.hpp"
#include "services/update/download.hpp"

namespace depth::fetch {
namespace {

using morvek_test::net::Loopback;
using morvek_test::net::Route;

std::filesystem::path data(const char* name) { return std::filesystem::path(MORVEK_TEST_DATA) / "depth" / name; }

struct Fetch : ::testing::Test {
    Loopback net;
    morvek_test::TempDir home{"depth-home"};
    morvek_test::EnvVar home_var{"HOME", home.path().string()};
    morvek_test::EnvVar named{"MORVEK_DEPTH_MODEL", std::nullopt};
    const std::string model = morvek_test::read_file(data("good.onnx"));
    const std::filesystem::path folder = home.path() / "Library" / "Caches" / "Morvek" / "models";
    const std::filesystem::path file = folder / MODEL_NAME;

    void SetUp() override {
        net.server.route("/depth/model.onnx", Route::text(model));
        net.server.route("/depth/gone.onnx", Route::text("no", 404));
        serve("/depth/model.onnx");
    }
    void serve(const std::string& path, std::string digest = "") {
        morvek_test::depth_fetch::use_source(
            {"https://site.test" + path, model.size(), digest.empty() ? ::digest::sha256(model) : digest});
    }
    std::pair<uint8_t, uint8_t> settle() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (status().first == 1 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return status();
    }
};

TEST_F(Fetch, ADownloadMakesTheModelReady) {
    EXPECT_FALSE(model_file());
    start();
    start();  // one download at a time
    EXPECT_EQ(settle(), (std::pair<uint8_t, uint8_t>{3, 0}));
    EXPECT_EQ(net.server.count("/depth/model.onnx"), 1);
    EXPECT_EQ(model_file(), file);
    EXPECT_EQ(morvek_test::read_file(file), model);
    EXPECT_FALSE(std::filesystem::exists(folder / (std::string(MODEL_NAME) + ".part")));
    start();  // present: nothing runs
    EXPECT_EQ(net.server.count("/depth/model.onnx"), 1);
}

TEST_F(Fetch, FailuresLeaveNoPartAndTheOldFile) {
    std::filesystem::create_directories(folder);
    morvek_test::write_file(folder / (std::string(MODEL_NAME) + ".part"), "left over");
    serve("/depth/gone.onnx");
    auto r = download(folder);
    EXPECT_EQ(r ? std::string() : r.error(), "HTTP 404");
    const std::string wrong(64, 'a');
    serve("/depth/model.onnx", wrong);
    r = download(folder);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "the SHA-256 is " + digest::sha256(model) + ", not " + wrong);
    EXPECT_FALSE(std::filesystem::exists(folder / (std::string(MODEL_NAME) + ".part")));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(check(data("good.onnx"), model.size() + 1, wrong).error(),
              std::to_string(model.size()) + " bytes, not " + std::to_string(model.size() + 1));
}

// The published model has no size or digest yet: nothing is fetched.
TEST_F(Fetch, AnUnpublishedModelIsNeverFetched) {
    morvek_test::depth_fetch::use_source(published());
    EXPECT_FALSE(fetchable());
    start();
    EXPECT_EQ(status().first, 0) << "no download runs";
    EXPECT_EQ(net.server.count("/depth/model.onnx"), 0);
    morvek_test::depth_fetch::use_source({"http://site.test/depth/model.onnx", model.size(), digest::sha256(model)});
    EXPECT_FALSE(fetchable()) << "only over https";
    serve("/depth/model.onnx");
    EXPECT_TRUE(fetchable());
}

TEST_F(Fetch, AFailedDownloadShowsFailedAtNinetyNineAndCanBeRetried) {
    serve("/depth/model.onnx", std::string(64, 'b'));
    start();
    EXPECT_EQ(settle(), (std::pair<uint8_t, uint8_t>{2, 99}));
    serve("/depth/model.onnx");
    start();
    EXPECT_EQ(settle(), (std::pair<uint8_t, uint8_t>{3, 0}));
    EXPECT_EQ(net.server.count("/depth/model.onnx"), 2);
}

TEST_F(Fetch, AFileAByteShortIsFetchedAgain) {
    std::filesystem::create_directories(folder);
    morvek_test::write_file(file, model.substr(1));
    EXPECT_FALSE(model_file());
    start();
    EXPECT_EQ(settle(), (std::pair<uint8_t, uint8_t>{3, 0}));
    EXPECT_EQ(morvek_test::read_file(file), model);
}

TEST_F(Fetch, TheNamedModelWinsAndIsNeverChecked) {
    std::filesystem::create_directories(folder);
    morvek_test::write_file(file, model);
    {
        morvek_test::EnvVar missing{"MORVEK_DEPTH_MODEL", (home.path() / "none.onnx").string()};
        EXPECT_FALSE(model_file());
    }
    morvek_test::EnvVar other{"MORVEK_DEPTH_MODEL", data("refused.onnx").string()};
    EXPECT_EQ(model_file(), data("refused.onnx"));
}

TEST_F(Fetch, ADamagedModelOfTheRightSizeIsMovedAside) {
    std::filesystem::create_directories(folder);
    const std::string damaged(model.size(), 'x');
    morvek_test::write_file(file, damaged);
    ASSERT_EQ(model_file(), file);
    ::testing::internal::CaptureStderr();
    std::optional<work::Service> s = work::Service::start(file, std::nullopt);
    ASSERT_TRUE(s);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::filesystem::exists(file) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The loader has moved it; its line follows the load failure's.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(model_file());
    EXPECT_TRUE(std::filesystem::exists(folder / (std::string(MODEL_NAME) + ".bad")));
    EXPECT_EQ(status().first, 2);
    start();
    EXPECT_EQ(settle(), (std::pair<uint8_t, uint8_t>{3, 0}));
}

// Two layers (near red below, far blue above) that cut into cards.
qm::gfx::Image layered(uint32_t w, uint32_t h) {
    qm::gfx::Image im;
    im.width = w;
    im.height = h;
    im.rgba.assign(size_t(4) * w * h, 0);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 2; x + 2 < w; ++x) {
            uint8_t* p = &im.rgba[(size_t(y) * w + x) * 4];
            const bool near = y >= h / 2;
            p[0] = near ? 220 : 30, p[1] = 90, p[2] = near ? 60 : 200, p[3] = 255;
        }
    return im;
}

// The damaged copy of the right size leaves the service without a model:
// jobs are refused or never answered until the player fetches the model
// again; then the service takes it up and answers every job.
TEST_F(Fetch, ALaterDownloadWakesAServiceWhoseModelDidNotLoad) {
    std::filesystem::create_directories(folder);
    morvek_test::write_file(file, std::string(model.size(), 'x'));
    ::testing::internal::CaptureStderr();
    std::optional<work::Service> s = work::Service::start(file, std::nullopt);
    ASSERT_TRUE(s);
    std::vector<queue::Job> refused;
    const queue::Job first{layered(40, 32), {1, 7, 0}}, second{layered(24, 20), {1, 8, 0}};
    // Taken while the model loads, or refused once it has failed.
    if (!s->submit(first)) refused.push_back(first);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::filesystem::exists(file) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(s->drain().empty());
    EXPECT_FALSE(s->submit(second)) << "no model: refused";
    refused.push_back(second);
    const uint64_t pending = s->pending;

    start();
    ASSERT_EQ(settle(), (std::pair<uint8_t, uint8_t>{3, 0}));
    std::vector<queue::Key> answered;
    while (answered.size() < 2 && std::chrono::steady_clock::now() < until) {
        for (const queue::Done& d : s->drain()) {
            EXPECT_FALSE(d.cards.empty());
            answered.push_back(d.key);
        }
        // The caller offers its kept jobs again each frame.
        while (!refused.empty() && s->submit(refused.front())) refused.erase(refused.begin());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(refused.empty());
    ASSERT_EQ(answered.size(), 2u) << "pending before the download: " << pending;
    EXPECT_EQ(s->pending, 0u);
    for (const queue::Key& k : {first.key, second.key})
        EXPECT_NE(std::find(answered.begin(), answered.end(), k), answered.end()) << k.first;
}

}  // namespace
}  // namespace depth::fetch
