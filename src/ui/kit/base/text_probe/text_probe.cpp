#include "ui/kit/base/text_probe/text_probe.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/diag/log.hpp"
#include "core/diag/secret.hpp"
#include "core/platform/env.hpp"
#include "core/platform/write_file.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/shell/shell.hpp"

namespace ui::text_probe {

namespace path {
std::optional<std::filesystem::path> from_env() {
    const char* v = std::getenv("MORVEK_TEXT_PROBE");
    if (!v || !*v) return std::nullopt;
    return std::filesystem::path(v);
}

std::optional<std::filesystem::path>& PATH() {
    static std::optional<std::filesystem::path> P = from_env();
    return P;
}
}  // namespace path

bool on() { return path::PATH().has_value(); }

void record(std::string_view text, float x, float y, float width, float size, float height) {
    if (!on() || platform::trim(text).empty()) return;
    LOG.with_borrow_mut([&](std::vector<Drawn>& log) {
        log.push_back({std::string(text), x, y, width, size, 0, height});
    });
}

void begin_frame() {
    if (on()) LOG.with_borrow_mut([](std::vector<Drawn>& log) { log.clear(); });
}

namespace {
std::string one_decimal(float v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", double(v));
    return buf;
}
}  // namespace

std::string header(float dp, float screen_w, float screen_h) {
    // The shortest digits that read back as the same 32-bit float.
    char number[32] = "0";
    if (dp > 0)
        for (int digits = 1; digits <= 9; ++digits) {
            std::snprintf(number, sizeof number, "%.*g", digits, double(dp));
            if (std::strtof(number, nullptr) == dp) break;
        }
    char head[128];
    std::snprintf(head, sizeof head, "# dp\t%s\tscreen\t%.0fx%.0f\n", number, double(std::round(screen_w)),
                  double(std::round(screen_h)));
    return head;
}

std::string file_text(const std::vector<Drawn>& log, float dp, float screen_w, float screen_h) {
    std::string out = header(dp, screen_w, screen_h);
    for (const Drawn& d : log) {
        for (float v : {d.size, d.height, d.x, d.y, d.width}) out += one_decimal(v) + "\t";
        for (char c : d.text) out += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
        out += '\n';
    }
    return out;
}

void write_to(const std::filesystem::path& file, float dp, float screen_w, float screen_h) {
    // Only a regular file (or a new one) is written: a folder, a pipe or a
    // device named by the variable is left alone.
    std::error_code ec;
    const auto st = std::filesystem::symlink_status(file, ec);
    if (!ec && std::filesystem::exists(st) && !std::filesystem::is_regular_file(st)) {
        diag::log("MORVEK_TEXT_PROBE: " + diag::shown(file.string()) +
                  " is not a regular file; the probe is not written");
        return;
    }
    const std::string text =
        LOG.with_borrow([&](const std::vector<Drawn>& log) { return file_text(log, dp, screen_w, screen_h); });
    (void)platform::replace_file(file, text);
}

void write() {
    const auto& p = path::PATH();
    if (!p) return;
    const shell::Shell* s = shell::active();
    const shell::Size size = s ? s->screen_size() : shell::Size{};
    write_to(*p, display::DP, float(size.w), float(size.h));
}

}  // namespace ui::text_probe
