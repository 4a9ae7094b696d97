// bzip2 in memory, for maps, saves and snapshots: output capped while it
// streams, so a small bomb never grows past the cap, and every failure as a
// kind the caller turns into its own sentence.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"

namespace archive::bzip2 {

struct Fault {
    enum class Kind : std::uint8_t {
        TooLarge,  // more output than the cap allows
        Library,   // libbz2 refused: code says why
        Truncated  // the input ends before the stream's end marker
    };
    Kind kind;
    int code = 0;
};

// What libbz2's code means, as a short sentence.
std::string code_text(int code);

// Appends the whole stream to out. The output already in out counts toward
// the cap; its spare capacity is filled before out grows, so a caller that
// reserves the declared length pays for no more than the real output.
base::Status<Fault> inflate_into(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out, std::size_t cap);
base::Status<Fault> inflate_into(std::string_view in, std::string& out, std::size_t cap);

// One stream at this block level (1 to 9); on failure the libbz2 code.
base::Result<std::string, int> deflate(std::string_view bytes, int level);
// The same, appended to out.
base::Status<int> deflate_into(std::span<const std::uint8_t> bytes, int level, std::vector<std::uint8_t>& out);

}  // namespace archive::bzip2
