#include "digest/sha256.hpp"

#include <gtest/gtest.h>

#include "qm/install/tree.hpp"

namespace {

using namespace testtree;

TEST(Sha256File, KnownDigestsAndErrors) {
    TempDir t;
    write(t / "abc", "abc");
    write(t / "empty", "");
    write(t / "big", std::string(200000, 'x'));
    EXPECT_EQ(digest::sha256_file(t / "abc").value(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(digest::sha256_file(t / "empty").value(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    std::string cmd = "sha256sum " + (t / "big").string() + " > " + (t / "sum").string();
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(digest::sha256_file(t / "big").value(), read(t / "sum").substr(0, 64));
    EXPECT_FALSE(digest::sha256_file(t / "none").ok());
    EXPECT_FALSE(digest::sha256_file(t.path()).ok());
}

}  // namespace
