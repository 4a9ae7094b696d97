#include "platform/instance_lock.hpp"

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
        morvek_test::set_env("XDG_RUNTIME_DIR", "/run/user/77");
        return platform::lock_dir().value() == "/run/user/77" ? 0 : 5;
    });
    EXPECT_EQ(code, 0);
}

}  // namespace
