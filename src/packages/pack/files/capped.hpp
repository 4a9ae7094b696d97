// Reading a file or an archive entry at most one byte past its limit, held
// in no more room than its bytes need: every entry of a set is kept, so a
// few spare megabytes per entry would add up to gigabytes.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace pack::files {

// `read(buffer, n)` gives the bytes read (0 at the end) or a negative number
// on failure; `expected` is the declared size, a guess only.
template <class Read>
bool read_capped(Read&& read, std::uint64_t limit, std::uint64_t expected, std::string& out) {
    out.clear();
    out.reserve(static_cast<std::size_t>(std::min(expected, limit) + 1));
    std::array<char, 1u << 16> buffer;
    while (out.size() <= limit) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), limit + 1 - out.size()));
        const auto n = read(buffer.data(), want);
        if (n < 0) return false;
        if (n == 0) break;
        out.append(buffer.data(), static_cast<std::size_t>(n));
    }
    if (out.capacity() > out.size() + out.size() / 8 + 64) out.shrink_to_fit();
    return true;
}

}  // namespace pack::files
