#include "hub/safe_name.hpp"

#include <array>
#include <string>

#include "text/utf8.hpp"

namespace hub {

namespace {

bool reserved_device(std::string_view stem) {
    std::string up;
    for (char c : stem) up += (c >= 'a' && c <= 'z') ? char(c - 32) : c;
    static const std::array<std::string_view, 4> plain{"CON", "PRN", "AUX", "NUL"};
    for (auto p : plain)
        if (up == p) return true;
    if (up.size() == 4 && (up.starts_with("COM") || up.starts_with("LPT")) && up[3] >= '1' && up[3] <= '9') return true;
    return false;
}

}  // namespace

bool safe_name(std::string_view name) {
    if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
    if (name.front() == ' ' || name.back() == ' ' || name.back() == '.') return false;
    for (std::size_t i = 0; i < name.size();) {
        const char32_t c = text::next_utf8(name, i);
        if (c < 32 || (c >= 127 && c <= 159)) return false;
        if (std::u32string_view(U"/\\<>:\"|?*").find(c) != std::u32string_view::npos) return false;
    }
    return !reserved_device(name.substr(0, name.find('.')));
}

}  // namespace hub
