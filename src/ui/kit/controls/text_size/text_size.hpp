// Text that follows the text-size setting: the text scale of a window (in
// the phone form too), a description box tried at the larger text sizes
// first, and wrapping at a window's own scale.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ui::text_size {

// The text scale of a window w x h at scale k; the phone form fits it to the
// screen above the game bar.
float text_for(float k, float w, float h);
float spell_tip_text_for(float base, float k, float w, float h);

struct FitBox {
    std::string_view text;
    float width = 0, height = 0;
};
struct Fitted {
    float scale = 0;
    float room = 0;
    size_t lines = 0;
    bool operator==(const Fitted&) const = default;
};
// Tries the text sizes 1.5, 1.25 and 1 (none above the current one) in the
// source game's face 2; the first whose lines fit the box wins, else the last tried.
Fitted text_o_fitting_at(const FitBox& box, float text_size, float base);

struct ScaledLines {
    std::vector<std::pair<std::string, size_t>> lines;  // (line, paragraph index)
    float line_height = 0;
};
// Wraps the paragraphs in face 3 at the size for text_scale x 13 while
// display::WINDOW_K is `window_k` (when enabled and positive, else 0); both
// the face and WINDOW_K come back afterwards, also when the wrapping throws.
ScaledLines with_window_scale(bool enabled, float window_k, float text_scale,
                              const std::vector<std::string>& paragraphs, float width);

// The same, each line carrying its paragraph's data.
template <class D>
std::pair<std::vector<std::pair<std::string, D>>, float> with_window_scale(
    bool enabled, float window_k, float text_scale, const std::vector<std::pair<std::string, D>>& paragraphs,
    float width) {
    std::vector<std::string> texts;
    texts.reserve(paragraphs.size());
    for (const auto& p : paragraphs) texts.push_back(p.first);
    ScaledLines s = with_window_scale(enabled, window_k, text_scale, texts, width);
    std::vector<std::pair<std::string, D>> out;
    out.reserve(s.lines.size());
    for (auto& [line, i] : s.lines) out.emplace_back(std::move(line), paragraphs[i].second);
    return {std::move(out), s.line_height};
}

}  // namespace ui::text_size
