// A panel of sample sentences in eight languages and scripts, drawn in the
// program's faces for screenshots that check the fonts and the fallbacks.
#pragma once

#include <array>
#include <string_view>

namespace ui::script_sample {

inline constexpr std::array<std::string_view, 8> LINES{
    "English: The hero enters the town of Ravenhold.",
    "Русский: Герой входит в город «Вороний холм» — 120 золота.",
    "Deutsch: Größere Übermacht, schöne Grüße aus Köln.",
    "Ελληνικά: Ο ήρωας μπαίνει στην πόλη.",
    "हिन्दी: नायक शहर में प्रवेश करता है।",
    "中文: 英雄进入了城镇。",
    "日本語: 勇者は町に入った。カタカナ",
    "Tiếng Việt: Người anh hùng vào thành phố.",
};

// Covers the whole screen.
void draw();

}  // namespace ui::script_sample
