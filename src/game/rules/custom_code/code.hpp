// Battle codes: a whole custom battle as one line of text ("MVB1:" and the
// Base58 form of a small checked record), for the clipboard and a chat.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "game/rules/custom/setup.hpp"

namespace rules::content {
class Content;
}

namespace rules::custom_code {

inline constexpr std::string_view PREFIX = "MVB1:";
inline constexpr size_t MAX_BODY = 2893;  // Base58 characters
inline constexpr uint32_t MAX_ITEMS = 16;

struct Decoded {
    std::array<std::vector<custom::Pick>, 2> sides;  // Player first
    std::array<bool, 2> ai_played{};
    bool wide = false;
    uint32_t missing_units = 0;  // records dropped: the content lacks the unit type
    uint32_t missing_items = 0;  // item ids dropped from kept units
    bool other_content = false;  // the fingerprint differs from this content's
    uint8_t ai_level = 0;        // 0 normal, 1 improved, 2 maximum
    bool operator==(const Decoded&) const = default;
};

struct DecodeError {
    enum class Kind : uint8_t { NotFound, Newer, Damaged };
    Kind kind = Kind::NotFound;
    uint32_t version = 0;  // Newer: the first other version found
    bool operator==(const DecodeError&) const = default;
};

// A cursor over a decoded byte string; `end` stops before the check bytes.
struct Reader {
    const std::vector<uint8_t>& bytes;
    size_t end = 0;
    size_t pos = 0;
    // Moves past every byte it read, also when it fails.
    base::Result<uint32_t, DecodeError> varint();
    base::Result<uint8_t, DecodeError> byte();
};

uint32_t fingerprint(const content::Content& c);
std::string encode(const custom::Setup& setup, const content::Content& c, uint8_t ai_level);
// The code may stand anywhere in the text (the whole clipboard, say).
base::Result<Decoded, DecodeError> decode(std::string_view text, const content::Content& c);

// The codec's pieces, shared with the tests.
uint16_t crc16(const uint8_t* data, size_t size);
std::string base58(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> from_base58(std::string_view body);
inline void put_varint(std::vector<uint8_t>& out, uint32_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<uint8_t>(v));
}

// What the custom-battle screen says after reading the clipboard: for an
// empty one (blank after trimming), and for what decode answered.
std::string empty_clipboard_message();
std::string message(const base::Result<Decoded, DecodeError>& r);

}  // namespace rules::custom_code
