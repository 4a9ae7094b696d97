#include "ui/kit/base/touch_probe/touch_probe.hpp"

#include <cstdio>
#include <cstdlib>

#include "core/platform/write_file.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/base/text_probe/text_probe.hpp"
#include "ui/shell/shell.hpp"

namespace ui::touch_probe {

namespace path {
std::optional<std::filesystem::path>& PATH() {
    static std::optional<std::filesystem::path> P = [] {
        const char* v = std::getenv("MORVEK_TOUCH_PROBE");
        return v && *v ? std::optional<std::filesystem::path>(v) : std::nullopt;
    }();
    return P;
}
}  // namespace path

void record(const char* kind, shell::Rect rect, uint8_t flag, std::source_location where) {
    if (!on()) return;
    Touch t{std::string(where.file_name()) + ":" + std::to_string(where.line()), kind, rect, flag};
    LOG.with_borrow_mut([&](std::vector<Touch>& log) { log.push_back(std::move(t)); });
}

void begin_frame() {
    if (on()) LOG.with_borrow_mut([](std::vector<Touch>& log) { log.clear(); });
}

std::string line(const Touch& t) {
    std::string out = t.kind;
    for (float v : {t.rect.x, t.rect.y, t.rect.w, t.rect.h}) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "\t%.1f", double(v));
        out += buf;
    }
    out += "\t" + std::to_string(t.flag) + "\t";
    for (char c : t.id) out += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
    return out;
}

std::string file_text(const std::vector<Touch>& log, float dp, float screen_w, float screen_h) {
    std::string out = text_probe::header(dp, screen_w, screen_h);
    for (const Touch& t : log) out += line(t) + "\n";
    return out;
}

void write() {
    const auto& p = path::PATH();
    if (!p) return;
    const shell::Shell* s = shell::active();
    const shell::Size size = s ? s->screen_size() : shell::Size{};
    const std::string text = LOG.with_borrow(
        [&](const std::vector<Touch>& log) { return file_text(log, display::DP, float(size.w), float(size.h)); });
    (void)platform::replace_file(*p, text);
}

}  // namespace ui::touch_probe
