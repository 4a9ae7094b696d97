#include <fcntl.h>
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "core/platform/read_file.hpp"
#include "core/platform/write_file.hpp"
#include "support/child.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

class Files : public ::testing::Test {
protected:
    void TearDown() override { fs::remove_all(dir); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    fs::path dir = morvek_test::make_temp_dir();
};

TEST_F(Files, ReplaceLeavesTheNewContentOrTheOldOneAndNoSibling) {
    const fs::path p = dir / "settings.json";
    ASSERT_TRUE(platform::replace_file(p, "old"));
    ASSERT_TRUE(platform::replace_file(p, "new"));
    EXPECT_EQ(platform::read_file(p).value(), "new");
    EXPECT_EQ(names(), std::vector<std::string>{"settings.json"});

    // The rename fails onto a folder: the folder stands as it was.
    const fs::path taken = dir / "taken";
    fs::create_directories(taken / "inside");
    auto failed = platform::replace_file(taken, "bytes");
    ASSERT_FALSE(failed);
    EXPECT_NE(failed.error().text.find(taken.string()), std::string::npos) << failed.error().text;
    EXPECT_TRUE(fs::is_directory(taken / "inside"));
    EXPECT_EQ(names(), (std::vector<std::string>{"settings.json", "taken"}));

    auto missing = platform::replace_file(dir / "no" / "file", "bytes");
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().not_found());
}

TEST_F(Files, ReplaceTakesTheLinksPlaceAndNeverWritesThroughIt) {
    const fs::path victim = dir / "victim", link = dir / "marks.json";
    morvek_test::write_file(victim, "keep");
    fs::create_symlink(victim, link);
    ASSERT_TRUE(platform::replace_file(link, "mine"));
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(platform::read_file(link).value(), "mine");
    EXPECT_EQ(platform::read_file(victim).value(), "keep");
}

TEST_F(Files, WritersAtOnceUseSiblingsOfTheirOwn) {
    const fs::path p = dir / "shared";
    std::vector<std::string> texts;
    for (int i = 0; i < 8; ++i) texts.push_back(std::string(20000, char('a' + i)));
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (const auto& t : texts)
        threads.emplace_back([&, t] {
            for (int k = 0; k < 20; ++k)
                if (!platform::replace_file(p, t)) ++failures;
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures.load(), 0);
    // Whole texts only: two writers sharing a sibling would mix their bytes.
    const std::string last = platform::read_file(p).value();
    EXPECT_NE(std::find(texts.begin(), texts.end(), last), texts.end());
    EXPECT_EQ(names(), std::vector<std::string>{"shared"});
}

TEST_F(Files, KeepBadNeverOverwritesAnOlderCopy) {
    const fs::path p = dir / "marks.json";
    auto first = platform::keep_bad(p, "{broken");
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, std::optional<fs::path>(dir / "marks.json.bad"));
    auto again = platform::keep_bad(p, "{broken");
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, std::nullopt);
    auto other = platform::keep_bad(p, "{broken too");
    ASSERT_TRUE(other);
    EXPECT_EQ(*other, std::optional<fs::path>(dir / "marks.json.bad.2"));
    EXPECT_EQ(platform::read_file(dir / "marks.json.bad").value(), "{broken");
    EXPECT_EQ(platform::read_file(dir / "marks.json.bad.2").value(), "{broken too");
    EXPECT_FALSE(platform::keep_bad(dir / "no" / "marks.json", "x"));
}

TEST_F(Files, FailedReadsAndWritesReportTheirCause) {
    auto missing = platform::read_file(dir / "none");
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().not_found());
    EXPECT_EQ(missing.error().text.rfind((dir / "none").string() + ": ", 0), 0u);
    EXPECT_FALSE(platform::read_file(dir));

    // A device that is always full refuses every write.
    platform::Fd full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
    ASSERT_GE(full.get(), 0);
    auto w = platform::write_all(full.get(), "bytes", "/dev/full");
    ASSERT_FALSE(w);
    EXPECT_EQ(w.error().code, std::errc::no_space_on_device);

    morvek_test::write_file(dir / "f", "0123456789");
    platform::Fd f(::open((dir / "f").c_str(), O_RDONLY | O_CLOEXEC));
    EXPECT_EQ(platform::read_at(f.get(), 7, 10, dir / "f").value(), "789");
    EXPECT_EQ(platform::read_all(f, dir / "f").value(), "0123456789");
}

}  // namespace
