// A folder no process can read, root included, for the listing's tests.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace studio_test {

// A folder no process can read, root included: its path is longer than the
// system takes, so it is made a level at a time by descriptor. Gives its
// package path.
inline std::string too_deep(const std::filesystem::path& root, const std::string& top) {
    const std::string part(200, 'd');
    int at = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
    std::string rel = top;
    EXPECT_EQ(::mkdirat(at, top.c_str(), 0700), 0);
    int next = ::openat(at, top.c_str(), O_RDONLY | O_DIRECTORY);
    ::close(at);
    at = next;
    for (size_t len = root.native().size() + top.size(); len <= 4200; len += part.size() + 1) {
        EXPECT_EQ(::mkdirat(at, part.c_str(), 0700), 0);
        next = ::openat(at, part.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(at);
        at = next;
        rel += "/" + part;
    }
    ::close(at);
    return rel;
}

// Removes the chain too_deep made, bottom up by descriptor (a path-wise
// removal cannot reach it).
inline void remove_deep(const std::filesystem::path& root, const std::string& top) {
    std::vector<int> fds{::open(root.c_str(), O_RDONLY | O_DIRECTORY)};
    std::vector<std::string> names{top};
    for (;;) {
        const int fd = ::openat(fds.back(), names.back().c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) break;
        fds.push_back(fd);
        names.push_back(std::string(200, 'd'));
    }
    names.pop_back();
    for (size_t i = names.size(); i-- > 0;) {
        ::close(fds[i + 1]);
        ::unlinkat(fds[i], names[i].c_str(), AT_REMOVEDIR);
    }
    ::close(fds[0]);
}

}  // namespace studio_test
