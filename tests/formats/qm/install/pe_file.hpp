// A minimal Portable Executable: headers and one section, enough for the
// section-table walk that tells the source game's builds apart.
#pragma once

#include <cstdint>
#include <string>

namespace testpe {

inline void put(std::string& b, size_t at, uint64_t v, int n) {
    for (int i = 0; i < n; ++i) b[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// One section mapped at vaddr (relative to the image base 0x400000) from
// file offset raw_at; wide selects the 64-bit optional header.
inline std::string pe(bool wide, uint32_t vaddr, uint32_t size, uint32_t raw_at, size_t file_len) {
    std::string b(file_len, '\0');
    b[0] = 'M';
    b[1] = 'Z';
    const size_t pe = 0x80;
    put(b, 60, pe, 4);
    b.replace(pe, 4, std::string("PE\0\0", 4));
    put(b, pe + 6, 1, 2);
    const uint16_t opt = wide ? 0xF0 : 0xE0;
    put(b, pe + 20, opt, 2);
    put(b, pe + 24, wide ? 0x20B : 0x10B, 2);
    if (wide) put(b, pe + 48, 0x400000, 8);
    else put(b, pe + 52, 0x400000, 4);
    const size_t sec = pe + 24 + opt;
    b.replace(sec, 5, ".text");
    put(b, sec + 8, size, 4);
    put(b, sec + 12, vaddr, 4);
    put(b, sec + 16, size, 4);
    put(b, sec + 20, raw_at, 4);
    return b;
}

}  // namespace testpe
