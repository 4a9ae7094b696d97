// The card cache files and the service that fills them: the exact text,
// files that are not ours, and jobs through the two workers.
#include "formats/depth/cache/cache.hpp"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "formats/depth/depth.hpp"
#include "formats/depth/model/model.hpp"
#include "services/depth/work/work.hpp"
#include "support/child.hpp"
#include "support/temp_dir.hpp"

namespace depth {
namespace {

using Card = queue::Card;

std::filesystem::path data(const char* name) { return std::filesystem::path(MORVEK_TEST_DATA) / "depth" / name; }

Card triangle(float x) {
    Card c;
    c.verts = {{x, 0}, {2.5f, 0}, {0, 1.25f}};
    c.tris = {0, 1, 2};
    c.foot = {x, 0.1f};
    return c;
}

// Two layers by red, so the test network's depth splits them.
qm::gfx::Image layers(uint32_t w, uint32_t h, uint8_t salt = 0) {
    qm::gfx::Image im;
    im.width = w;
    im.height = h;
    im.rgba.resize(size_t(4) * w * h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* p = &im.rgba[(size_t(y) * w + x) * 4];
            p[0] = y < h / 2 ? 20 : 230;
            p[1] = salt;
            p[2] = 0;
            p[3] = 255;
        }
    return im;
}

TEST(DepthCache, TheFileIsCompactJsonUnderItsKey) {
    morvek_test::TempDir dir;
    const auto folder = dir.path() / "cards";
    ASSERT_TRUE(cache::write(folder, 0x00ab, 7, 5, {triangle(1), triangle(0.5f)}));
    EXPECT_EQ(cache::path(folder, 0x00ab).filename(), "00000000000000ab.json");
    EXPECT_EQ(morvek_test::read_file(folder / "00000000000000ab.json"),
              "{\"w\":7,\"h\":5,\"model\":\"v2-small-266\",\"cards\":["
              "{\"foot\":[1.0,0.1],\"verts\":[1.0,0.0,2.5,0.0,0.0,1.25],\"tris\":[0,1,2]},"
              "{\"foot\":[0.5,0.1],\"verts\":[0.5,0.0,2.5,0.0,0.0,1.25],\"tris\":[0,1,2]}]}");
    // Only the file itself is left, no temporary sibling.
    size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder)) files += e.is_regular_file();
    EXPECT_EQ(files, 1u);
    const auto back = cache::read(folder, 0x00ab, 7, 5);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, (std::vector<Card>{triangle(1), triangle(0.5f)}));
}

// The names created in a folder, as the kernel reports them.
std::vector<std::string> created_names(int fd) {
    std::vector<std::string> names;
    alignas(inotify_event) char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
        for (char* p = buf; p < buf + n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(p);
            if ((e->mask & IN_CREATE) && e->len) names.emplace_back(e->name);
            p += sizeof(inotify_event) + e->len;
        }
    return names;
}

// Each write goes through a temporary sibling named by the key, the process
// and the next value of the writers' counter, so two workers never share one.
TEST(DepthCache, TheFirstTwoTemporaryNamesCarryTheKeyThePidAndTheCounter) {
    morvek_test::TempDir dir;
    const auto folder = dir.path() / "cards";
    std::filesystem::create_directories(folder);
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_GE(::inotify_add_watch(fd, folder.c_str(), IN_CREATE), 0);
    const uint64_t n = cache::WRITE_COUNTER.load();
    ASSERT_TRUE(cache::write(folder, 0x00ab, 7, 5, {triangle(1)}));
    ASSERT_TRUE(cache::write(folder, 0x1234567890abcdefull, 7, 5, {}));
    const std::vector<std::string> names = created_names(fd);
    ::close(fd);
    const std::string pid = std::to_string(::getpid());
    EXPECT_EQ(names, (std::vector<std::string>{".00000000000000ab." + pid + "." + std::to_string(n) + ".tmp",
                                               ".1234567890abcdef." + pid + "." + std::to_string(n + 1) + ".tmp"}));
    EXPECT_EQ(cache::WRITE_COUNTER.load(), n + 2);
    EXPECT_TRUE(std::filesystem::exists(folder / "1234567890abcdef.json"));
}

TEST(DepthCache, FilesThatAreNotOursCountAsMissing) {
    const std::string head = "{\"w\":7,\"h\":5,\"model\":\"v2-small-266\",\"cards\":[";
    struct Case {
        const char* what;
        std::string text;
        bool valid;
    } cases[] = {
        {"no cards", head + "]}", true},
        {"ground and other keys",
         head + "{\"foot\":[1,1],\"verts\":[0,0,1,0,0,1],\"tris\":[0,1,2],\"ground\":true,"
                "\"x\":3}],\"more\":1}",
         true},
        {"odd verts", head + "{\"foot\":[1,1],\"verts\":[0,0,1,0,0],\"tris\":[0,1,2]}]}", false},
        {"four indices", head + "{\"foot\":[1,1],\"verts\":[0,0,1,0,0,1],\"tris\":[0,1,2,0]}]}", false},
        {"index = count", head + "{\"foot\":[1,1],\"verts\":[0,0,1,0,0,1],\"tris\":[0,1,3]}]}", false},
        {"index 70000", head + "{\"foot\":[1,1],\"verts\":[0,0,1,0,0,1],\"tris\":[0,1,70000]}]}", false},
        {"far outside", head + "{\"foot\":[1,1],\"verts\":[0,0,1e38,0,0,1],\"tris\":[0,1,2]}]}", false},
        {"no tris", head + "{\"foot\":[1,1],\"verts\":[0,0,1,0,0,1]}]}", false},
        {"other tag", "{\"w\":7,\"h\":5,\"model\":\"v3\",\"cards\":[]}", false},
        {"w + 1", "{\"w\":8,\"h\":5,\"model\":\"v2-small-266\",\"cards\":[]}", false},
        {"not JSON", "{\"w\":7,", false},
        {"10 MiB", head + "]}" + std::string(10 << 20, ' '), false},
    };
    morvek_test::TempDir dir;
    for (const Case& c : cases) {
        morvek_test::write_file(cache::path(dir.path(), 9), c.text);
        EXPECT_EQ(bool(cache::read(dir.path(), 9, 7, 5)), c.valid) << c.what;
    }
    EXPECT_FALSE(cache::read(dir.path(), 10, 7, 5));
}

TEST(DepthCache, CardsForReadsWritesAndMendsTheCache) {
    const std::optional<model::DepthModel> m = model::DepthModel::load(data("good.onnx"));
    ASSERT_TRUE(m);
    morvek_test::TempDir dir;
    const qm::gfx::Image im = layers(40, 30);
    const auto file = cache::path(dir.path(), qm::sprites::cards::sprite_key(im));
    const std::vector<Card> cards = cards_for(*m, im, dir.path());
    ASSERT_EQ(cards.size(), 2u);
    ASSERT_TRUE(std::filesystem::exists(file));
    const std::string written = morvek_test::read_file(file);
    // A foreign file is computed again and replaced.
    morvek_test::write_file(file, "{\"w\":41,\"h\":30,\"model\":\"v2-small-266\",\"cards\":[]}");
    EXPECT_EQ(cards_for(*m, im, dir.path()), cards);
    EXPECT_EQ(morvek_test::read_file(file), written);
    // An empty list on disk is an answer: the network does not run.
    morvek_test::write_file(file, "{\"w\":40,\"h\":30,\"model\":\"v2-small-266\",\"cards\":[]}");
    EXPECT_TRUE(cards_for(*m, im, dir.path()).empty());
    // No width: nothing read, nothing written.
    qm::gfx::Image none;
    EXPECT_TRUE(cards_for(*m, none, dir.path()).empty());
    // No depth map (a model whose output is the wrong size): nothing cached.
    const std::optional<model::DepthModel> wrong = model::DepthModel::load(data("wrong-size.onnx"));
    ASSERT_TRUE(wrong);
    const qm::gfx::Image other = layers(40, 30, 1);
    EXPECT_TRUE(cards_for(*wrong, other, dir.path()).empty());
    EXPECT_FALSE(std::filesystem::exists(cache::path(dir.path(), qm::sprites::cards::sprite_key(other))));
}

std::vector<queue::Done> drain_until(work::Service& s, size_t n) {
    std::vector<queue::Done> all;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (all.size() < n && std::chrono::steady_clock::now() < until) {
        for (auto& d : s.drain()) all.push_back(std::move(d));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return all;
}

TEST(DepthService, TwoWorkersAnswerEveryJob) {
    morvek_test::TempDir dir;
    std::optional<work::Service> s = work::Service::start(data("good.onnx"), dir.path() / "cards");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->limit, 4u);
    EXPECT_TRUE(s->drain().empty());
    EXPECT_EQ(s->pending, 0u);
    for (uint32_t k = 0; k < 4; ++k) ASSERT_TRUE(s->submit({layers(30 + k, 20, uint8_t(k)), {1, k, 0}}));
    EXPECT_EQ(s->pending, 4u);
    const std::vector<queue::Done> done = drain_until(*s, 4);
    ASSERT_EQ(done.size(), 4u);
    EXPECT_EQ(s->pending, 0u);
    for (const queue::Done& d : done) EXPECT_EQ(d.cards.size(), 2u) << d.key.first;
    EXPECT_TRUE(s->drain().empty());
    EXPECT_EQ(s->pending, 0u);
    size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path() / "cards")) files += e.is_regular_file();
    EXPECT_EQ(files, 4u);
}

TEST(DepthService, AFailedLoadRefusesJobsAndKeepsPending) {
    ::testing::internal::CaptureStderr();
    std::optional<work::Service> s = work::Service::start(data("refused.onnx"), std::nullopt);
    ASSERT_TRUE(s);
    uint64_t sent = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (s->submit({layers(4, 4), {0, 0, 0}}) && std::chrono::steady_clock::now() < until) {
        ++sent;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(s->pending, sent);
    EXPECT_FALSE(s->submit({layers(4, 4), {0, 0, 0}}));
    EXPECT_TRUE(s->drain().empty());
    EXPECT_EQ(s->pending, sent);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("depth model " + data("refused.onnx").string() + ": ", 0), 0u) << err;
}

}  // namespace
}  // namespace depth
