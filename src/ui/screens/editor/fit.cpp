#include "ui/screens/editor/fit.hpp"

#include <vector>

#include "ui/kit/widgets/text.hpp"

namespace ui::editor {

std::string cut_to_fit(std::string_view text, float width, float size) {
    if (widgets::measure(text, size).width <= width) return std::string(text);
    // Byte offsets of every character end.
    std::vector<size_t> ends;
    for (size_t i = 1; i <= text.size(); ++i)
        if (i == text.size() || (uint8_t(text[i]) & 0xC0) != 0x80) ends.push_back(i);
    // The most characters that fit: lo fits (0 always does), hi does not.
    size_t lo = 0, hi = ends.size();
    while (hi - lo > 1) {
        const size_t mid = lo + (hi - lo) / 2;
        if (widgets::measure(text.substr(0, ends[mid - 1]), size).width <= width) lo = mid;
        else hi = mid;
    }
    return std::string(text.substr(0, lo ? ends[lo - 1] : 0));
}

}  // namespace ui::editor
