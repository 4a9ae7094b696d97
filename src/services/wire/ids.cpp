#include "services/wire/ids.hpp"

#include <cstdint>

#include "services/wire/check.hpp"

namespace wire::ids {

using namespace wire::error;

base::Result<InstallId, WireError> InstallId::parse(std::string_view text) {
    if (auto c = check::install_id(text); !c) return base::err(c.error());
    InstallId id;
    id.text_ = text;
    return id;
}

base::Result<AccountKey, WireError> AccountKey::parse(std::string_view text) {
    // The length is tested before the bytes, so a long paste reports its length.
    if (text.empty()) return base::err(WireError(Invalid{"account_key", "too short"}));
    if (auto c = check::hex("account_key", text, 32, 64); !c) return base::err(c.error());
    AccountKey k;
    k.text_ = text;
    return k;
}

bool code_char(char c) {
    if (c >= '2' && c <= '9') return true;
    return c >= 'A' && c <= 'Z' && c != 'I' && c != 'L' && c != 'O';
}

namespace {

// Decodes one UTF-8 scalar at s[i]; a broken sequence gives the lead byte.
std::uint32_t next_scalar(std::string_view s, std::size_t& i) {
    auto c = static_cast<unsigned char>(s[i]);
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (i + len > s.size()) len = 1;
    std::uint32_t v = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (std::size_t k = 1; k < len; ++k) {
        auto d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80) {
            len = 1;
            v = c;
            break;
        }
        v = (v << 6) | (d & 0x3F);
    }
    i += len;
    return v;
}

bool white_space(std::uint32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

base::Result<LinkCode, WireError> LinkCode::parse(std::string_view text) {
    // Kept as characters (each its UTF-8 bytes), so an accented letter counts once.
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t at = i;
        std::uint32_t c = next_scalar(text, i);
        if (white_space(c) || c == '-') continue;
        std::string ch(text.substr(at, i - at));
        if (ch.size() == 1 && ch[0] >= 'a' && ch[0] <= 'z') ch[0] = static_cast<char>(ch[0] - 'a' + 'A');
        kept.push_back(std::move(ch));
    }
    if (kept.size() != 8) return base::err(WireError(Invalid{"link_code", "a code has 8 characters"}));
    std::string out;
    for (std::size_t k = 0; k < 8; ++k) {
        if (k == 4) out += '-';
        out += kept[k];
    }
    if (auto c = validate_link_code(out); !c) return base::err(c.error());
    LinkCode code;
    code.text_ = std::move(out);
    return code;
}

Checked validate_link_code(std::string_view code) {
    if (code.size() != 9 || code[4] != '-') return base::err(WireError(Invalid{"link_code", "not XXXX-XXXX"}));
    for (std::size_t i = 0; i < 9; ++i)
        if (i != 4 && !code_char(code[i]))
            return base::err(WireError(Invalid{"link_code", "character outside the code alphabet"}));
    return ok();
}

}  // namespace wire::ids
