// Random text through the frame loop's switch parsers and the run script's:
// no crash, and every answer is a value in range or nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ui/app/switches.hpp"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)ui::app::parse_count(text);
    for (const auto& item : ui::app::parse_scene_open(text)) check(item.target.size() <= text.size());
    if (auto p = ui::app::parse_scene_preset(text)) check(p->name.size() <= text.size());
    for (uint64_t settle : {uint64_t(0), uint64_t(20), ~uint64_t(0)}) {
        if (auto s = ui::app::parse_series(text, settle)) {
            check(s->count > 0 && s->every > 0);
            check(s->last >= settle && s->last - settle == s->every * (s->count - 1));
        }
    }
    const auto script = ui::app::parse_script(text);
    if (const auto* err = std::get_if<ui::app::ScriptError>(&script)) {
        check(err->line >= 1 && !err->why.empty());
    } else {
        const auto& lines = std::get<std::vector<ui::app::script::Line>>(script);
        for (size_t i = 0; i < lines.size(); ++i) {
            const auto& line = lines[i];
            // The header has no frame and stands only first.
            if (std::holds_alternative<ui::app::script::UpdateCheck>(line.command)) {
                check(i == 0 && line.frame == 0);
                continue;
            }
            // Only input waits for frame 1; output and holds may come at frame 0.
            const bool output = std::holds_alternative<ui::app::script::Shot>(line.command) ||
                                std::holds_alternative<ui::app::script::Hash>(line.command) ||
                                std::holds_alternative<ui::app::script::Quit>(line.command) ||
                                std::holds_alternative<ui::app::script::Until>(line.command);
            check(output || line.frame >= 1);
        }
    }
    return 0;
}
