// Any text read as each staging value and as a scene name: nothing crashes,
// what reads is in range, and the words and pieces give the text back.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ui/app/switches.hpp"
#include "ui/kit/input/snapshot/snapshot.hpp"

namespace {

std::string joined(const std::vector<std::string_view>& parts, char sep) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += sep;
        out += parts[i];
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto s = ui::snapshot::parse_size(text); s && text.find('x') == std::string_view::npos) std::abort();
    if (auto p = ui::snapshot::parse_point(text)) {
        if (!std::isfinite(p->x) || !std::isfinite(p->y) || text.find(',') == std::string_view::npos) std::abort();
    }
    (void)ui::snapshot::parse_experimental(text);
    if (auto v = ui::snapshot::parse_pack_view(text); v && (v->group > 8 || v->sort > 4)) std::abort();
    if (joined(ui::snapshot::scene_words(text), ':') != text) std::abort();
    if (joined(ui::snapshot::split(text, ';'), ';') != text) std::abort();
    (void)ui::snapshot::parse_signed(text);
    (void)ui::app::parse_scene_open(text);
    (void)ui::app::parse_scene_preset(text);
    if (auto s = ui::app::parse_series(text, 20); s && (s->count == 0 || s->every == 0 || s->last < 20)) std::abort();
    // A series name keeps the folder and ends in the number or the extension.
    const std::string name = ui::snapshot::series_path(std::string(text), 7).string();
    if (name.find("-007") == std::string::npos) std::abort();
    return 0;
}
