// Word wrapping of arbitrary UTF-8 at arbitrary widths and sizes against a
// fake measurer: it always ends, and the lines hold the text's words in order.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "ui/kit/controls/widgets/text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    float width, text_size;
    std::memcpy(&width, data, 4);
    std::memcpy(&text_size, data + 4, 4);
    const std::string_view text(reinterpret_cast<const char*>(data) + 8, size - 8);
    text_size = ui::widgets::clamp_size(text_size);
    // Wider for bigger sizes and longer texts, like a real face.
    auto measure = [](const std::string& s, void* c) { return float(s.size()) * *static_cast<float*>(c) * 0.5f; };
    const auto lines = ui::widgets::wrap_with(text, width, measure, &text_size);
    std::vector<std::string> from_lines;
    for (const std::string& l : lines) {
        if (l.empty()) std::abort();
        for (std::string& w : ui::widgets::words_of(l)) from_lines.push_back(std::move(w));
    }
    if (from_lines != ui::widgets::words_of(text)) std::abort();
    if (lines.size() > text.size()) std::abort();
    return 0;
}
