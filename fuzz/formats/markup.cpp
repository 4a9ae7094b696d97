// Markup parsing, wrapping and justifying on arbitrary text and widths: every
// wrap ends (at least one character a row) and justify gives one offset per
// character.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "formats/qm/text/markup.hpp"
#include "formats/qm/text/text.hpp"
#include "core/text/utf8.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    float width;
    std::memcpy(&width, data, 4);
    std::string_view text(reinterpret_cast<const char*>(data) + 4, size - 4);
    auto measure = [](char32_t c, float) { return static_cast<float>(c % 17); };
    for (const qm::text::markup::Line& l : qm::text::markup::parse(text)) {
        auto rows = qm::text::markup::wrap(l.text, width, 12.0f, measure);
        if (rows.empty() || !rows.back().last || rows.size() > l.text.size() + 2) std::abort();
        for (const qm::text::markup::Row& r : rows) {
            size_t chars = 0, i = 0;
            while (i < r.text.size()) text::next_utf8(r.text, i), ++chars;
            if (qm::text::markup::justify(r.text, 12.0f, width, measure).size() != chars) std::abort();
        }
    }
    return 0;
}
