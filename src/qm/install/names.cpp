#include "qm/install/names.hpp"

#include "qm/text.hpp"

namespace qm::install {

std::string lossy_utf8(std::string_view bytes) {
    if (qm::text::is_utf8(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + 8);
    size_t i = 0;
    while (i < bytes.size()) qm::text::append_utf8(out, qm::text::next_utf8(bytes, i));
    return out;
}

std::string name_text(const std::filesystem::path& p) { return lossy_utf8(p.filename().native()); }

static char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

std::string ascii_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = lower(c);
    return out;
}

bool ascii_iequal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

static bool white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

std::string_view trim_unicode(std::string_view s) {
    while (!s.empty()) {
        size_t i = 0;
        if (!white_space(qm::text::next_utf8(s, i))) break;
        s.remove_prefix(i);
    }
    while (!s.empty()) {
        // Step back to the start of the last character.
        size_t start = s.size() - 1;
        while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80 && s.size() - start < 4) --start;
        size_t i = start;
        char32_t c = qm::text::next_utf8(s, i);
        if (i != s.size() || !white_space(c)) break;
        s.remove_suffix(s.size() - start);
    }
    return s;
}

}  // namespace qm::install
