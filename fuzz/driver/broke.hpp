// Says which property of a fuzz target broke and on what input, then aborts.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace fuzz {

// The input of the run in hand, set by the target before it checks anything.
inline std::string_view& input() {
    static std::string_view in;
    return in;
}

[[noreturn]] inline void broke(const char* what) {
    std::fprintf(stderr, "%s on input:\n", what);
    for (const char c : input()) std::fprintf(stderr, "\\x%02x", static_cast<unsigned char>(c));
    std::fprintf(stderr, "\n");
    std::abort();
}

}  // namespace fuzz
