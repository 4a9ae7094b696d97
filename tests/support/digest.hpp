// FNV-1a over 64-bit words: one number that pins a whole grid of results.
#pragma once

#include <cstdint>

namespace test {

struct Digest {
    uint64_t h = 14695981039346656037ull;
    void add(uint64_t v) {
        for (int i = 0; i < 8; ++i) h = (h ^ ((v >> (8 * i)) & 0xff)) * 1099511628211ull;
    }
};

}  // namespace test
