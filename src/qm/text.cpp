#include "qm/text.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace qm::text {

namespace {

// The WHATWG index for bytes 0x80 to 0xFF. 0x98 maps to U+0098 there, while
// some system converters leave it undefined.
constexpr std::array<char16_t, 128> HIGH = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

}  // namespace

char32_t cp1251_char(unsigned char b) {
    return b < 0x80 ? char32_t(b) : char32_t(HIGH[b - 0x80]);
}

std::optional<unsigned char> cp1251_byte(char32_t c) {
    if (c < 0x80) return static_cast<unsigned char>(c);
    // Cyrillic А..я is one contiguous run; the rest is a short scan.
    if (c >= 0x0410 && c <= 0x044F) return static_cast<unsigned char>(0xC0 + (c - 0x0410));
    for (size_t i = 0; i < 64; ++i)
        if (HIGH[i] == c) return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

bool in_cp1251(char32_t c) { return cp1251_byte(c).has_value(); }

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

char32_t next_utf8(std::string_view s, size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int len;
    char32_t c;
    char32_t min;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2, c = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3, c = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4, c = b0 & 0x07, min = 0x10000;
    } else {
        ++i;
        return 0xFFFD;
    }
    if (i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (b & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += len;
    return c;
}

bool is_utf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const size_t at = i;
        const char32_t c = next_utf8(s, i);
        // A real U+FFFD takes three bytes; a replacement for bad input takes one.
        if (c == 0xFFFD && i - at != 3) return false;
    }
    return true;
}

namespace {

// The UTF-8 form of every byte packed in one word (bytes low first, the
// length in the top byte), so decoding is one load and one store a byte.
struct Utf8Of {
    std::array<uint32_t, 256> packed{};
    Utf8Of() {
        for (int b = 0; b < 256; ++b) {
            std::string s;
            append_utf8(s, cp1251_char(static_cast<unsigned char>(b)));
            uint32_t w = static_cast<uint32_t>(s.size()) << 24;
            for (size_t i = 0; i < s.size(); ++i) w |= uint32_t(static_cast<unsigned char>(s[i])) << (8 * i);
            packed[b] = w;
        }
    }
};

static_assert(std::endian::native == std::endian::little, "the packed words store low byte first");

}  // namespace

size_t decode_cp1251_into(std::string_view bytes, char* out) {
    static const Utf8Of utf8;
    // Each store writes four bytes; the one spare byte keeps the last in bounds.
    char* w = out;
    for (unsigned char b : bytes) {
        const uint32_t u = utf8.packed[b];
        std::memcpy(w, &u, 4);
        w += u >> 24;
    }
    return static_cast<size_t>(w - out);
}

namespace {

void cp1251_to(std::string_view bytes, std::string& out) {
    out.resize(bytes.size() * 3 + 1);
    out.resize(decode_cp1251_into(bytes, out.data()));
}

}  // namespace

bool reads_as_cp1251(std::string_view bytes) {
    size_t first = 0;
    while (first < bytes.size() && static_cast<unsigned char>(bytes[first]) < 0x80) ++first;
    if (first == bytes.size()) return false;
    // An ASCII start is valid UTF-8 and all in Windows-1251; the rest decides.
    const std::string_view rest = bytes.substr(first);
    if (!is_utf8(rest)) return true;
    size_t i = 0;
    while (i < rest.size())
        if (!in_cp1251(next_utf8(rest, i))) return false;
    return true;
}

std::string decode_cp1251(std::string_view bytes) {
    std::string out;
    cp1251_to(bytes, out);
    return out;
}

std::string_view decode_into(std::string_view bytes, char* room) {
    if (!reads_as_cp1251(bytes)) return bytes;
    return {room, decode_cp1251_into(bytes, room)};
}

std::string decode(std::string_view bytes) {
    if (!reads_as_cp1251(bytes)) return std::string(bytes);
    std::string out;
    cp1251_to(bytes, out);
    return out;
}

std::string encode_any(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const size_t at = i;
        const char32_t c = next_utf8(text, i);
        auto b = cp1251_byte(c);
        // Invalid UTF-8 has no characters to map; keep the bytes as they are.
        if (!b || (c == 0xFFFD && i - at != 3)) return std::string(text);
        out += static_cast<char>(*b);
    }
    return out;
}

}  // namespace qm::text
