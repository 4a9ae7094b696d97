#include "formats/qm/stored/convert.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <future>
#include <thread>

#include "formats/qm/install/log_lines.hpp"
#include "formats/qm/install/tree.hpp"
#include "formats/qm/stored/owned_home.hpp"
#include "formats/qm/gfx/picture_cache.hpp"
#include "formats/qm/stored/files.hpp"
#include "formats/qm/stored/frame.hpp"
#include "formats/qm/stored/stored.hpp"

namespace {

namespace fs = std::filesystem;
using namespace testtree;
namespace st = qm::stored;

std::string bytes_of(size_t n, uint32_t seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) {
        seed = seed * 1103515245 + 12345;
        s[i] = static_cast<char>((i % 5 == 0) ? (seed >> 16) : 'a' + (i % 11));
    }
    return s;
}

void set_mtime(const fs::path& p, time_t sec, long nsec) {
    const struct timespec t[2] = {{sec, nsec}, {sec, nsec}};
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), t, AT_SYMLINK_NOFOLLOW), 0);
}

struct timespec mtime_of(const fs::path& p) {
    struct stat s {};
    ::stat(p.c_str(), &s);
    return s.st_mtim;
}

using Home = OwnedHome;

TEST(CompressFile, ReplacesThePictureAndKeepsItsTimesAndCacheKey) {
    TempDir t;
    struct Case {
        size_t len;
        unsigned char bd;
    };
    for (Case c : {Case{0, 0x40}, Case{65536, 0x40}, Case{65537, 0x50}, Case{262145, 0x70}}) {
        const fs::path pic = t / ("p" + std::to_string(c.len) + ".UGS");
        const std::string bytes = bytes_of(c.len, static_cast<uint32_t>(c.len));
        write(pic, bytes);
        set_mtime(pic, 1600000000, 123456789);
        const auto key = qm::gfx::picture_cache::source_key(pic);
        ASSERT_TRUE(key);

        auto copy = st::compress_file(pic);
        ASSERT_TRUE(copy) << copy.error().detail();
        EXPECT_EQ(*copy, t / ("p" + std::to_string(c.len) + ".UGS.lz4"));
        EXPECT_FALSE(exists_here(pic));
        EXPECT_FALSE(exists_here(fs::path(pic).concat(".lz4.part")));
        const std::string frame = read(*copy);
        ASSERT_GE(frame.size(), 15u);
        EXPECT_EQ(static_cast<unsigned char>(frame[4]), 0x6C);
        EXPECT_EQ(static_cast<unsigned char>(frame[5]), c.bd) << c.len;
        EXPECT_EQ(st::header_content_size(frame), c.len);
        EXPECT_EQ(std::system(("lz4 -t -q " + copy->string()).c_str()), 0);
        EXPECT_EQ(st::Stored::at(*copy).read().value(), bytes);

        EXPECT_EQ(mtime_of(*copy).tv_sec, 1600000000);
        EXPECT_EQ(mtime_of(*copy).tv_nsec, 123456789);
        EXPECT_EQ(qm::gfx::picture_cache::source_key(pic), key) << c.len;
    }
}

TEST(CompressFile, RefusalsTouchNothing) {
    TempDir t;
    write(t / "readme.txt", "r");
    write(t / "outside.ugs", "mine");
    fs::create_symlink(t / "outside.ugs", t / "link.ugs");
    ASSERT_EQ(::mkfifo((t / "pipe.ugs").c_str(), 0600), 0);
    struct Case {
        fs::path path;
        std::string text;  // empty: only the kind is checked
    };
    for (const Case& c : {Case{t / "readme.txt", "readme.txt: only .ugs and .lit files are stored compressed"},
                          Case{fs::path(), "no file name"}, Case{t / "missing.lit", ""}, Case{t / "link.ugs", ""},
                          Case{t / "pipe.ugs", "pipe.ugs: not a regular file"}}) {
        auto r = st::compress_file(c.path);
        ASSERT_FALSE(r) << c.path;
        if (!c.text.empty()) {
            EXPECT_EQ(r.error().detail(), c.text);
        }
    }
    // The link is no picture of the folder: neither it nor its target changed.
    EXPECT_EQ(read(t / "outside.ugs"), "mine");
    EXPECT_TRUE(fs::is_symlink(t / "link.ugs"));
    std::vector<std::string> left;
    for (auto& e : fs::directory_iterator(t.path())) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"link.ugs", "outside.ugs", "pipe.ugs", "readme.txt"}));
}

TEST(CompressFile, AWorkFileLinkIsReplacedNotWrittenThrough) {
    TempDir t;
    write(t / "victim", "keep");
    write(t / "g/a.lit", "picture");
    fs::create_symlink(t / "victim", t / "g/a.lit.lz4.part");
    ASSERT_TRUE(st::compress_file(t / "g/a.lit"));
    EXPECT_EQ(read(t / "victim"), "keep");
    EXPECT_EQ(st::find(t / "g", "a.lit")->read().value(), "picture");
}

TEST(ConvertTree, BringsEveryStateToConverted) {
    TempDir t;
    const fs::path r = t / "game";
    write(r / "Graphics/X.ugs", "xx");
    write(r / "Graphics/x.UGS.lz4", st::encode("stale"));
    write(r / "A.lit", "aaaa");
    write(r / "A.lit.lz4.part", "half");
    write(r / "Graphics/Deep/B.ugs.lz4.PART", "orphan");
    write(r / "C.ugs.lz4", st::encode("converted"));
    write(r / "readme.txt", "r");
    fs::create_symlink(r / "A.lit", r / "L.ugs");
    // Two pictures whose names differ only in case share one stale copy.
    write(r / "Same/D.ugs", "d1");
    write(r / "Same/d.UGS", "d2");
    write(r / "Same/d.ugs.lz4", st::encode("old"));

    auto rep = st::convert_tree(r);
    ASSERT_TRUE(rep) << rep.error().detail();
    EXPECT_EQ(rep->compressed, 4u);
    EXPECT_EQ(rep->replaced, 2u);
    EXPECT_EQ(rep->leftover, 2u);
    EXPECT_EQ(rep->plain_bytes, 2u + 4u + 2u + 2u);
    uint64_t stored = 0;
    for (const char* p : {"Graphics/X.ugs.lz4", "A.lit.lz4", "Same/D.ugs.lz4", "Same/d.UGS.lz4"})
        stored += fs::file_size(r / p);
    EXPECT_EQ(rep->stored_bytes, stored);

    EXPECT_EQ(st::find(r / "Graphics", "X.ugs")->read().value(), "xx");
    EXPECT_FALSE(exists_here(r / "Graphics/x.UGS.lz4"));
    EXPECT_EQ(st::find(r, "A.lit")->read().value(), "aaaa");
    EXPECT_FALSE(exists_here(r / "A.lit.lz4.part"));
    EXPECT_FALSE(exists_here(r / "Graphics/Deep/B.ugs.lz4.PART"));
    EXPECT_EQ(read(r / "C.ugs.lz4"), st::encode("converted"));
    EXPECT_TRUE(fs::is_symlink(r / "L.ugs"));
    EXPECT_FALSE(exists_here(r / "L.ugs.lz4"));
    EXPECT_EQ(read(r / "readme.txt"), "r");
    EXPECT_EQ(st::Stored::at(r / "Same/D.ugs.lz4").read().value(), "d1");
    EXPECT_EQ(st::Stored::at(r / "Same/d.UGS.lz4").read().value(), "d2");

    // Done is done: a second pass finds nothing to do.
    EXPECT_EQ(st::convert_tree(r).value(), st::ConvertReport{});
}

TEST(ConvertTree, AnUnlistableFolderChangesNothing) {
    TempDir t;
    write(t / "g/a.ugs", "a");
    // Folders nested past the longest path the system opens: listing the
    // deepest one fails, for every user.
    int fd = ::open((t / "g").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    const std::string name(200, 'd');
    for (int i = 0; i < 24; ++i) {
        ASSERT_EQ(::mkdirat(fd, name.c_str(), 0700), 0);
        const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        ASSERT_GE(next, 0);
        fd = next;
    }
    ::close(fd);
    auto rep = st::convert_tree(t / "g");
    ASSERT_FALSE(rep);
    EXPECT_EQ(rep.error().code, std::errc::filename_too_long) << rep.error().detail();
    EXPECT_EQ(read(t / "g/a.ugs"), "a");
    EXPECT_FALSE(st::conversion_progress(t / "g"));
    // Removal works below any depth, one folder descriptor at a time.
    EXPECT_TRUE(st::remove_tree(t / "g"));
    EXPECT_FALSE(exists_here(t / "g"));
}

TEST(CompressOwned, OnlyTheMarkedOwnedFolderIsConverted) {
    Home h;
    const fs::path own = h.owned();
    const fs::path other = h.dir / "Elsewhere";
    write(own / "a.ugs", "own");
    write(other / "b.ugs", "other");
    write(other / std::string(st::OWNED_MARKER), std::string(st::OWNED_TEXT));

    {
        LogLines log;
        st::compress_owned(other);
        // A player's own copy in the unpack folder: no marker, left alone.
        st::compress_owned(own);
        st::compress_owned_in_background(own);
        EXPECT_FALSE(st::is_converting(own));
        EXPECT_EQ(log.take(), std::vector<std::string>{});
    }
    EXPECT_EQ(read(other / "b.ugs"), "other");
    EXPECT_EQ(read(own / "a.ugs"), "own");
    EXPECT_FALSE(st::may_write_game(own));

    ASSERT_TRUE(st::mark_owned(own));
    EXPECT_EQ(read(own / ".morvek-owned"), std::string(st::OWNED_TEXT));
    EXPECT_TRUE(st::may_write_game(own));
    {
        LogLines log;
        st::compress_owned(own);
        const size_t stored = fs::file_size(own / "a.ugs.lz4");
        EXPECT_EQ(log.take().front(), "stored: " + own.string() + ": 1 pictures compressed (3 plain bytes to " +
                                          std::to_string(stored) + " stored), 0 replaced, 0 leftover parts removed");
    }
    {
        LogLines log;
        st::compress_owned(own);  // nothing left to do: nothing logged
        EXPECT_EQ(log.take(), std::vector<std::string>{});
    }
    EXPECT_FALSE(st::is_converting(own));
}

TEST(CompressOwned, FailureIsLogged) {
    Home h;
    write(h.owned() / "sub/a.ugs", "a");
    ASSERT_TRUE(st::mark_owned(h.owned()));
    fs::create_directories(h.owned() / "sub/a.ugs.lz4");  // a folder where the copy must go
    LogLines log;
    st::compress_owned(h.owned());
    const std::string line = log.take().front();
    EXPECT_EQ(line.rfind("stored: " + h.owned().string() + ": the pictures are not compressed: ", 0), 0u) << line;
    EXPECT_EQ(read(h.owned() / "sub/a.ugs"), "a");
    EXPECT_FALSE(exists_here(h.owned() / "sub/a.ugs.lz4.part"));
}

TEST(CompressOwned, BackgroundIsSeenAndWaitedForAndNeverDoubled) {
    Home h;
    for (int i = 0; i < 3; ++i) write(h.owned() / ("p" + std::to_string(i) + ".lit"), bytes_of(1000, i));
    ASSERT_TRUE(st::mark_owned(h.owned()));
    EXPECT_FALSE(st::wait_converted(h.owned()));
    EXPECT_FALSE(st::conversion_progress(h.owned()));

    LogLines log;
    std::promise<void> release;
    std::promise<void> holding;
    // Holding the progress lock stops the conversion right after its counting
    // pass, so the checks below see it running.
    std::thread holder([&] {
        std::unique_lock lock(st::PROGRESS.mutex);
        holding.set_value();
        release.get_future().wait();
    });
    holding.get_future().wait();
    st::compress_owned_in_background(h.owned());
    EXPECT_TRUE(st::is_converting(fs::path(h.dir / "Documents/./Quelmarch")));
    st::compress_owned_in_background(h.owned());  // skipped: one writer per folder
    {
        std::lock_guard lock(st::CONVERTING.mutex);
        EXPECT_EQ(st::CONVERTING.running.at(st::folder_key(h.owned())), 1u);
    }

    std::thread releaser([&] {
        for (;;) {
            {
                std::lock_guard lock(st::CONVERTING.mutex);
                if (st::CONVERTING.waiting > 0) break;
            }
            std::this_thread::yield();
        }
        release.set_value();
    });
    EXPECT_TRUE(st::wait_converted(h.owned()));
    releaser.join();
    holder.join();
    EXPECT_FALSE(st::is_converting(h.owned()));
    EXPECT_FALSE(st::conversion_progress(h.owned()));
    const auto lines = log.take();
    EXPECT_EQ(lines.front().rfind("stored: " + h.owned().string() + ": 3 pictures compressed (3000 plain bytes", 0), 0u)
        << lines.front();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(fs::exists(h.owned() / ("p" + std::to_string(i) + ".lit.lz4")));
}

TEST(CompressOwned, ASynchronousStartWaitsForTheRunningOne) {
    Home h;
    write(h.owned() / "a.ugs", "a");
    ASSERT_TRUE(st::mark_owned(h.owned()));
    auto first = st::Converting::enter_alone(h.owned(), false);
    ASSERT_TRUE(first);
    std::atomic<bool> done{false};
    std::thread second([&] {
        st::compress_owned(h.owned());
        done = true;
    });
    // The second waits for the first to end before it touches the folder.
    for (;;) {
        {
            std::lock_guard lock(st::CONVERTING.mutex);
            if (st::CONVERTING.waiting > 0) break;
        }
        std::this_thread::yield();
    }
    EXPECT_FALSE(done);
    EXPECT_TRUE(fs::exists(h.owned() / "a.ugs"));
    { auto end = std::move(first); }
    second.join();
    EXPECT_TRUE(done);
    EXPECT_TRUE(fs::exists(h.owned() / "a.ugs.lz4"));
    EXPECT_FALSE(st::is_converting(h.owned()));
}

TEST(ConvertTree, ProgressCountsUpToTheTotalAndIsThenGone) {
    TempDir t;
    for (int i = 0; i < 6; ++i)
        write(t / "g" / ("d" + std::to_string(i % 2)) / ("p" + std::to_string(i) + ".ugs"), "x");
    write(t / "g/n.txt", "n");
    std::atomic<bool> stop{false};
    std::vector<std::pair<uint64_t, uint64_t>> seen;
    std::thread watcher([&] {
        while (!stop) {
            if (auto p = st::conversion_progress(t / "g"); p && (seen.empty() || seen.back() != *p)) seen.push_back(*p);
        }
    });
    auto rep = st::convert_tree(t / "g");
    stop = true;
    watcher.join();
    ASSERT_TRUE(rep);
    EXPECT_EQ(rep->compressed, 6u);
    EXPECT_FALSE(st::conversion_progress(t / "g"));
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].second, 6u);
        EXPECT_LE(seen[i].first, 6u);
        if (i) {
            EXPECT_GT(seen[i].first, seen[i - 1].first);
        }
    }
}

TEST(UnpackOwned, MarksAndConvertsOnlyAFolderItMayWrite) {
    Home h;
    const fs::path dest = h.owned();
    auto step = [&] {
        write(dest / "Rus_Units.ini", "[Unit1]\r\n");
        write(dest / "Graphics/u.ugs", "u");
        return qm::unpack::Done(base::Unit{});
    };
    fs::create_directories(dest);  // an empty folder holds nothing of the player's
    ASSERT_TRUE(st::unpack_owned_with(dest, step));
    EXPECT_EQ(read(dest / ".morvek-owned"), std::string(st::OWNED_TEXT));
    EXPECT_EQ(read(dest / ".morvek-owned").size(), 79u);
    EXPECT_TRUE(fs::exists(dest / "Graphics/u.ugs.lz4"));
    EXPECT_FALSE(fs::exists(dest / "Graphics/u.ugs"));

    // The player's own copy standing in the same place is not unpacked over.
    fs::remove_all(h.dir / "Documents");
    write(dest / "Graphics/mine.ugs", "mine");
    bool ran = false;
    auto refused = st::unpack_owned_with(dest, [&] {
        ran = true;
        return qm::unpack::Done(base::Unit{});
    });
    ASSERT_FALSE(refused);
    EXPECT_FALSE(ran);
    EXPECT_NE(refused.error().text().find(".morvek-owned"), std::string::npos) << refused.error().text();
    EXPECT_EQ(read(dest / "Graphics/mine.ugs"), "mine");

    // A failed unpack is passed on, and the half-written folder stays one
    // the next attempt may write.
    fs::remove_all(h.dir / "Documents");
    auto failed = st::unpack_owned_with(dest, [&] {
        write(dest / "Rus_Units.ini", "half");
        return qm::unpack::Done(base::err(qm::unpack::UnpackError::message("bad")));
    });
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().text(), "bad");
    EXPECT_TRUE(st::may_write_game(dest));
    ASSERT_TRUE(st::unpack_owned_with(dest, step));
    EXPECT_EQ(read(dest / "Rus_Units.ini"), "[Unit1]\r\n");
}

}  // namespace
