#include "core/platform/instance_lock.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "support/child.hpp"
#include "support/temp_dir.hpp"
#include "support/env.hpp"

namespace {

namespace fs = std::filesystem;
using Outcome = platform::InstanceLock::Outcome;

TEST(InstanceLock, SecondTakerSeesItHeldUntilReleased) {
    morvek_test::TempDir scratch;
    const fs::path& dir = scratch.path();
    fs::path file = dir / "morvek.lock";
    auto first = platform::take_instance_lock(file);
    ASSERT_EQ(first.outcome, Outcome::Taken) << first.why;
    // flock conflicts between two open descriptions, in one process too.
    auto second = platform::take_instance_lock(file);
    EXPECT_EQ(second.outcome, Outcome::Held);
    EXPECT_EQ(second.fd, -1);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_NE(::fcntl(first.fd, F_GETFD) & FD_CLOEXEC, 0);
    platform::release_instance_lock(first.fd);
    auto third = platform::take_instance_lock(file);
    EXPECT_EQ(third.outcome, Outcome::Taken);
    ::close(first.fd);
    ::close(third.fd);
}

TEST(InstanceLock, ALinkOrAnUnopenableFileIsAFailureNotAHeldLock) {
    morvek_test::TempDir scratch;
    const fs::path& dir = scratch.path();
    fs::create_symlink(dir / "elsewhere", dir / "morvek.lock");
    auto linked = platform::take_instance_lock(dir / "morvek.lock");
    EXPECT_EQ(linked.outcome, Outcome::Failed);
    EXPECT_NE(linked.why.find("cannot open"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "elsewhere"));
    auto missing = platform::take_instance_lock(dir / "no" / "such" / "morvek.lock");
    EXPECT_EQ(missing.outcome, Outcome::Failed);
}

TEST(InstanceLock, WithoutRuntimeFolderTheLockFolderIsPrivate) {
    morvek_test::TempDir scratch;
    const fs::path& tmp = scratch.path();
    int code = morvek_test::in_child([&] {
        morvek_test::set_env("XDG_RUNTIME_DIR", std::nullopt);
        morvek_test::set_env("TMPDIR", tmp.c_str());
        auto dir = platform::lock_dir();
        if (!dir.ok()) return 1;
        if (dir.value() != tmp / ("morvek-" + std::to_string(::geteuid()))) return 2;
        struct stat st {};
        if (::lstat(dir.value().c_str(), &st) != 0 || (st.st_mode & 0777) != 0700) return 3;
        // A link planted in its place is refused.
        fs::remove(dir.value());
        fs::create_directory_symlink(tmp, dir.value());
        if (platform::lock_dir().ok()) return 4;
        const fs::path runtime = tmp / "runtime";
        fs::create_directory(runtime);
        fs::permissions(runtime, fs::perms::owner_all);
        morvek_test::set_env("XDG_RUNTIME_DIR", runtime.c_str());
        return platform::lock_dir().value() == runtime ? 0 : 5;
    });
    EXPECT_EQ(code, 0);
}

TEST(InstanceLock, AnUnusableRuntimeFolderIsSaidAndNotUsed) {
    morvek_test::TempDir scratch;
    const fs::path& tmp = scratch.path();
    morvek_test::write_file(tmp / "file", "x");
    fs::create_directory(tmp / "open");
    fs::permissions(tmp / "open", fs::perms::all);
    fs::create_directory(tmp / "mine");
    fs::permissions(tmp / "mine", fs::perms::owner_all);
    struct Case {
        std::optional<std::string> runtime;
        const char* problem;  // empty: used
    };
    const Case cases[] = {{std::nullopt, ""},
                          {"", ""},
                          {(tmp / "mine").string(), ""},
                          {(tmp / "file").string(), "not a folder"},
                          {(tmp / "missing").string(), "not usable (No such file or directory)"},
                          {(tmp / "open").string(), "writable by other users"}};
    for (const Case& c : cases) {
        const int code = morvek_test::in_child([&] {
            morvek_test::set_env("XDG_RUNTIME_DIR", c.runtime);
            morvek_test::set_env("TMPDIR", tmp.c_str());
            if (platform::runtime_dir_problem() != c.problem) return 1;
            const fs::path want = *c.problem || !c.runtime || c.runtime->empty()
                                      ? tmp / ("morvek-" + std::to_string(::geteuid()))
                                      : fs::path(*c.runtime);
            return platform::lock_dir().value() == want ? 0 : 2;
        });
        EXPECT_EQ(code, 0) << c.runtime.value_or("(unset)");
    }
}

TEST(InstanceLock, TheHoldersNoteIsReadBackByTheNextTaker) {
    morvek_test::TempDir scratch;
    const fs::path file = scratch.path() / "morvek.lock";
    EXPECT_EQ(platform::read_lock_note(file), "");
    auto held = platform::take_instance_lock(file);
    ASSERT_EQ(held.outcome, Outcome::Taken);
    platform::write_lock_note(held.fd, "a longer note first\n");
    platform::write_lock_note(held.fd, "morvek 12 clock 345\n");
    EXPECT_EQ(platform::read_lock_note(file), "morvek 12 clock 345\n");
    ::close(held.fd);
}

}  // namespace
