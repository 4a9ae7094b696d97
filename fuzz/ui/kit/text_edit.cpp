// Random UTF-8 and positions through the text-editing operations: valid
// UTF-8 out, the length within the limit, positions on character boundaries.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/utf8.hpp"
#include "ui/kit/base/text_edit/text_edit.hpp"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// Any bytes made valid UTF-8, as the shell hands over clipboard text.
std::string valid(std::string_view bytes) {
    std::string out;
    for (size_t i = 0; i < bytes.size();) ::text::append_utf8(out, ::text::next_utf8(bytes, i));
    return out;
}

bool on_boundary(std::string_view s, size_t b) {
    return b == s.size() || (b < s.size() && (static_cast<unsigned char>(s[b]) & 0xC0) != 0x80);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    if (size < 4) return 0;
    const size_t limit = data[0] % 64;
    ui::text_edit::TextEdit e{data[1], data[2]};
    const uint8_t op = data[3];
    const std::string_view rest = all.substr(4);
    const size_t cut = rest.size() / 2;
    std::string text = valid(rest.substr(0, cut));
    const std::string piece = valid(rest.substr(cut));
    const size_t before = ui::text_edit::char_count(text);

    switch (op % 4) {
        case 0: e.replace(text, ui::text_edit::clean(piece, op & 4), limit); break;
        case 1: {
            std::vector<char32_t> chars;
            for (size_t i = 0; i < piece.size();) chars.push_back(::text::next_utf8(piece, i));
            e.type_chars(text, chars, limit);
            break;
        }
        case 2: {
            const std::string c = ui::text_edit::clean(piece, op & 4);
            check(::text::is_utf8(c));
            for (char ch : c) check(static_cast<unsigned char>(ch) >= 32 || ((op & 4) && ch == '\n'));
            break;
        }
        default: e.replace(text, piece, limit); break;
    }
    check(::text::is_utf8(text));
    const size_t after = ui::text_edit::char_count(text);
    if (op % 4 != 2) check(before <= limit ? after <= limit : after <= before);
    // A replace clamps the positions; typing only control characters leaves them.
    if (op % 4 == 0 || op % 4 == 3) check(e.caret <= after && e.anchor <= after);
    const auto [b0, b1] = e.selected_bytes(text);
    check(b0 <= b1 && b1 <= text.size() && on_boundary(text, b0) && on_boundary(text, b1));
    const auto xs = ui::text_edit::caret_xs(text, 12);
    check(xs.size() == after + 1);
    return 0;
}
