// The bytes of a cache key, values appended as they lie in memory (floats by
// their bit patterns), hashed once with SipHash-1-3 and both keys zero.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "core/base/siphash.hpp"

namespace ui::memo {

struct KeyBytes {
    std::vector<uint8_t> bytes;
    template <class T>
    KeyBytes& put(T v) {
        static_assert(std::is_trivially_copyable_v<T>);
        const size_t at = bytes.size();
        bytes.resize(at + sizeof v);
        std::memcpy(bytes.data() + at, &v, sizeof v);
        return *this;
    }
    uint64_t hash() const { return base::siphash13(0, 0, bytes); }
};

}  // namespace ui::memo
