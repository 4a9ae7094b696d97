#include "core/digest/sha256.hpp"

#include <gtest/gtest.h>

#include "support/child.hpp"
#include "support/temp_dir.hpp"

namespace {

using morvek_test::TempDir;
using morvek_test::write_file;

TEST(Sha256File, KnownDigestsAndErrors) {
    TempDir t;
    write_file(t / "abc", "abc");
    write_file(t / "empty", "");
    write_file(t / "big", std::string(200000, 'x'));
    // Past a megabyte the file is mapped rather than read: an odd size, so
    // the mapping's last page is partly filled.
    std::string mapped((3u << 20) + 12345, '\0');
    for (size_t i = 0; i < mapped.size(); ++i) mapped[i] = static_cast<char>(i * 131 + i / 7);
    write_file(t / "mapped", mapped);
    EXPECT_EQ(digest::sha256_file(t / "abc").value(),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(digest::sha256_file(t / "empty").value(),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    for (const char* name : {"big", "mapped"}) {
        const std::string cmd = "sha256sum " + (t / name).string() + " > " + (t / "sum").string();
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        EXPECT_EQ(digest::sha256_file(t / name).value(), morvek_test::read_file(t / "sum").substr(0, 64)) << name;
    }
    EXPECT_FALSE(digest::sha256_file(t / "none").ok());
    EXPECT_FALSE(digest::sha256_file(t.path()).ok());
}

}  // namespace
