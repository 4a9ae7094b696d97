// Reading a file or an archive entry at most one byte past its limit, held
// in no more room than its bytes need: every entry of a set is kept, so a
// few spare megabytes per entry would add up to gigabytes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

namespace pack::files {

// `read(buffer, n)` gives the bytes read (0 at the end) or a negative number
// on failure; `expected` is the declared size, a guess only. The bytes go
// straight into `out`, sized for the declared size first, so a large entry
// is copied once.
template <class Read>
bool read_capped(Read&& read, std::uint64_t limit, std::uint64_t expected, std::string& out) {
    constexpr std::size_t STEP = 1u << 16;
    const std::size_t most = static_cast<std::size_t>(limit + 1);
    out.clear();
    out.resize(static_cast<std::size_t>(std::min(expected, limit) + 1));
    std::size_t have = 0;
    while (have < most) {
        if (have == out.size()) out.resize(std::min(most, std::max(out.size() * 2, have + STEP)));
        const auto n = read(out.data() + have, out.size() - have);
        if (n < 0) return false;
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    out.resize(have);
    if (out.capacity() > out.size() + out.size() / 8 + 64) out.shrink_to_fit();
    return true;
}

}  // namespace pack::files
