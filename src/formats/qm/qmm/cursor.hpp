// A read position over a payload: takes sections and records, and reads the
// NUL-terminated windows-1251 strings of the text area.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "formats/qm/error.hpp"

namespace qm::qmm {

// A section cut into whole records of one size; a shorter remainder is left out.
struct Records {
    std::span<const uint8_t> bytes;
    size_t record_size = 1;

    size_t count() const { return bytes.size() / record_size; }
    const uint8_t* operator[](size_t i) const { return bytes.data() + i * record_size; }
};

struct Cursor {
    std::span<const uint8_t> bytes;
    uint64_t pos = 0;

    // The next `length` bytes; past the end (or if the sum overflows) the
    // truncated error with `name` at the section's start.
    QmResult<std::span<const uint8_t>> take(uint64_t length, const char* name);
    // The next `length` bytes cut into records of `record_size`.
    QmResult<Records> records(uint64_t length, size_t record_size, const char* name);
    // The bytes up to the next NUL (or the end), decoded; the cursor moves
    // past the NUL. At or past the end: an empty text, and no move.
    std::string cstr();
};

}  // namespace qm::qmm
