// The fuzz input read front to back; past its end every byte reads 0, so a
// short input still builds a whole case.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz_driver {

struct Bytes {
    const uint8_t* p;
    size_t n;
    uint8_t take() {
        if (!n) return 0;
        --n;
        return *p++;
    }
    // Two statements: the operands of | have no order of their own.
    uint16_t word() {
        const uint16_t lo = take();
        return uint16_t(lo | take() << 8);
    }
};

}  // namespace fuzz_driver
