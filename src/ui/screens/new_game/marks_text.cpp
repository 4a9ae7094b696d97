#include "ui/screens/new_game/marks_text.hpp"

#include <algorithm>
#include <variant>

#include "core/i18n/tr.hpp"
#include "ui/kit/controls/widgets/shapes.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace ui::new_game {

namespace {

std::string tr(std::string_view s) { return std::string(i18n::tr(s)); }

constexpr std::string_view MORVEK_RULES = "Completed with Morvek's rules";
constexpr std::string_view OWN_VALUES[] = {"Maximum (Morvek)", "Kept (Morvek)"};

}  // namespace

std::vector<std::string> mark_lines(const rules::marks::Record& record) {
    using namespace rules::marks;
    const RunMark& m = record.mark;
    const bool fixes = m.level == Level::Fixes;
    return std::visit(
        [&](const auto& r) -> std::vector<std::string> {
            using R = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<R, Honest>) {
                return {tr("Completed honestly")};
            } else if constexpr (std::is_same_v<R, Cheat>) {
                std::string line = tr("Completed with cheats");
                if (!r.text.empty()) line += " (" + r.text + ")";
                return {line};
            } else if constexpr (std::is_same_v<R, Rule>) {
                return {tr(fixes ? MORVEK_RULES : "Completed with experimental rules") + ": " + tr(r.text)};
            } else if constexpr (std::is_same_v<R, Setting>) {
                if (fixes) {
                    std::string own;
                    for (const auto& [name, value] : m.settings) {
                        if (std::find(std::begin(OWN_VALUES), std::end(OWN_VALUES), value) == std::end(OWN_VALUES))
                            continue;
                        if (!own.empty()) own += ", ";
                        own += tr(name) + " — " + tr(value);
                    }
                    return {tr(MORVEK_RULES) + ": " + (own.empty() ? tr(r.text) : own)};
                }
                const std::string heading = tr("Completed with settings not as in the original");
                if (m.settings.empty()) return {heading + ": " + tr(r.text)};
                std::vector<std::string> lines{heading + ":"};
                for (const auto& [name, value] : m.settings) lines.push_back(tr(name) + " — " + tr(value));
                return lines;
            } else {
                return {tr("Completed; the game's history is unknown (an old save)")};
            }
        },
        m.reason);
}

shell::Color tick_color(uint8_t grade) {
    switch (grade) {
        case 0:
        case 1: return {0.45f, 0.95f, 0.35f, 1};
        case 2: return {0.72f, 0.72f, 0.74f, 1};
        case 3: return {1.0f, 0.93f, 0.28f, 1};
        default: return {1.0f, 0.38f, 0.34f, 1};
    }
}

void mark_tick(uint8_t grade, float x, float y, float s, float h, float letter) {
    const shell::Color c = tick_color(grade);
    const float w = std::max(0.18f * s, 1.5f);
    widgets::line(x + 0.1f * s, y + 0.55f * s, x + 0.4f * s, y + 0.85f * s, w, c);
    widgets::line(x + 0.4f * s, y + 0.85f * s, x + 0.95f * s, y + 0.15f * s, w, c);
    // The initial of the program's Russian name.
    if (grade == 1) widgets::shadow_text("\u041c", c, x + s + 2, y + h, letter);
}

}  // namespace ui::new_game
