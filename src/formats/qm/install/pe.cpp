#include "formats/qm/install/pe.hpp"

namespace qm::install {

namespace {

uint64_t le(std::string_view b, uint64_t at, int n) {
    uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<uint64_t>(i)]);
    return v;
}

}  // namespace

std::optional<uint64_t> pe_file_offset(std::string_view exe, uint64_t address) {
    const uint64_t len = exe.size();
    if (len < 64 || exe[0] != 'M' || exe[1] != 'Z') return std::nullopt;
    const uint64_t pe = le(exe, 60, 4);
    if (pe + 26 > len) return std::nullopt;
    if (exe.substr(pe, 4) != std::string_view("PE\0\0", 4)) return std::nullopt;
    if (pe + 56 > len) return std::nullopt;
    const uint64_t sections = le(exe, pe + 6, 2);
    const uint64_t opt_size = le(exe, pe + 20, 2);
    const uint64_t magic = le(exe, pe + 24, 2);
    uint64_t image_base;
    if (magic == 0x20B) {
        image_base = le(exe, pe + 48, 8);
    } else if (magic == 0x10B) {
        image_base = le(exe, pe + 52, 4);
    } else {
        return std::nullopt;
    }
    if (address < image_base) return std::nullopt;
    const uint64_t rva = address - image_base;
    const uint64_t table = pe + 24 + opt_size;
    for (uint64_t i = 0; i < sections; ++i) {
        const uint64_t e = table + i * 40;
        if (e + 24 > len) return std::nullopt;
        const uint64_t vsize = le(exe, e + 8, 4);
        const uint64_t vaddr = le(exe, e + 12, 4);
        const uint64_t raw_size = le(exe, e + 16, 4);
        const uint64_t raw_at = le(exe, e + 20, 4);
        if (rva >= vaddr) {
            const uint64_t d = rva - vaddr;
            if (d < vsize && d < raw_size) return raw_at + d;
        }
    }
    return std::nullopt;
}

}  // namespace qm::install
