#include "ui/screens/hub_view/hub_view.hpp"

#include <algorithm>
#include <cmath>

#include "core/i18n/fill.hpp"
#include "core/i18n/lang.hpp"
#include "core/i18n/tr.hpp"
#include "core/platform/read_file.hpp"
#include "formats/qm/gfx/png.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/image.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/kit/controls/widgets/fingers.hpp"
#include "ui/kit/controls/widgets/scrollbar.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace ui::hub_view {

namespace {

constexpr shell::Color SELECTED{0.12f, 0.2f, 0.62f, 0.75f}, HOVERED{1.0f, 0.85f, 0.5f, 0.12f},
    HERO_TITLE{1.0f, 0.82f, 0.42f, 1}, HERO_FRAME{0.75f, 0.72f, 0.62f, 0.8f}, NO_PICTURE{0.05f, 0.04f, 0.03f, 0.8f};

}  // namespace

float drag_threshold() { return float(widgets::screen_size().h) * 12 / 1080; }

DragResult drag_frame(DragState& d, shell::Rect area, float value, float unit, float max, float threshold) {
    if (display::DP > 0 && !widgets::BLOCKED.slot()) widgets::note_finger_target(area);
    // No press begins here while one is held elsewhere.
    const widgets::PressFrame f =
        widgets::follow_press(d.press, widgets::DRAG.slot() ? shell::Rect{} : area, threshold);
    if (f.began) d.value = value;
    if (f.tap) return {value, true, f.start.x, f.start.y};
    if (!f.held || !f.dragging) return {value};
    return {std::clamp(d.value + (f.start.y - f.at.y) / unit, 0.0f, std::max(max, 0.0f))};
}

float pane_scroll(float& offset, DragState& drag, shell::Rect r, bool phone, float max, float k) {
    const float w = (phone ? 24 : 12) * k;
    const float strip = max > 0 ? 4 * k + w : 0;
    const shell::Rect area{r.x, r.y, r.w - strip, r.h};
    const float step = 40 * k;
    widgets::swipe_rows(area, step);
    if (!widgets::BLOCKED.slot()) {
        if (phone) widgets::note_finger_target(area);
        if (widgets::pointer_in(area.x, area.y, area.w, area.h) && !widgets::DRAG.slot())
            offset -= widgets::wheel() * 40 * k;
    }
    const float most = std::max(max, 0.0f);
    offset =
        std::clamp(drag_frame(drag, area, std::clamp(offset, 0.0f, most), 1, max, drag_threshold()).value, 0.0f, most);
    if (max > 0) {
        const size_t visible = size_t(std::max(std::floor(r.h / step), 1.0f));
        const size_t steps = size_t(std::ceil(max / step));
        const size_t at = offset >= max ? steps : std::min(size_t(std::round(offset / step)), steps);
        size_t first = at;
        widgets::scrollbar({r.x + r.w - 2 * k - w, r.y + 2 * k, w, r.h - 4 * k}, first, visible, steps + visible);
        if (first != at) offset = std::min(step * float(first), max);
    }
    return strip;
}

float hero(shell::Rect r, const std::optional<chrome::Texture>& picture, std::string_view title, float max_h,
           float line, float s) {
    float h;
    if (picture && picture->w > 0 && picture->h > 0) {
        const float pw = float(picture->w), ph = float(picture->h);
        h = std::min(ph * r.w / pw, max_h);
        // The middle band of a picture taller than the area.
        const float q = pw * h / r.w;
        chrome::tex_part(*picture, {r.x, r.y, r.w, h}, {0, (ph - q) / 2, pw, q}, chrome::WHITE);
    } else {
        h = std::min(r.w * 9 / 16, max_h);
        chrome::fill({r.x, r.y, r.w, h}, NO_PICTURE);
    }
    const int from = int(std::floor(r.y + h / 2)), to = int(std::floor(r.y + h));
    const int rows = std::max(to - from, 1);
    for (int row = from; row < to; ++row)
        chrome::fill({r.x, float(row), r.w, 1}, {0.02f, 0.03f, 0.02f, 0.85f * float(row - from + 1) / float(rows)});
    chrome::outline({r.x, r.y, r.w, h}, 2 * line, HERO_FRAME);
    qm_font::with_face(qm_font::Face::Title, [&] {
        const float width = r.w - 24 * s;
        const float first = std::round(28 * s);
        std::vector<std::string> lines;
        float size = std::round(20 * s);
        bool fitted = false;
        for (const int most : {1, 2}) {
            for (const float sz : {std::round(28 * s), std::round(24 * s), std::round(20 * s)}) {
                auto l = wrap_long(title, width, sz);
                if (l.size() <= size_t(most)) {
                    lines = std::move(l);
                    size = sz;
                    fitted = true;
                    break;
                }
            }
            if (fitted) break;
        }
        if (!fitted) {
            lines = wrap_long(title, width, size);
            if (lines.size() > 3) {
                std::string rest;
                for (size_t i = 2; i < lines.size(); ++i) rest += (rest.empty() ? "" : " ") + lines[i];
                lines.resize(2);
                lines.push_back(widgets::ellipsize(rest, width, size));
            }
        }
        const float pitch = first > 0 ? 32 * s * size / first : 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            const float base = r.y + h - 16 * s - pitch * float(lines.size() - 1 - i);
            const float lw = widgets::measure(lines[i], size).width;
            widgets::shadow_text(lines[i], HERO_TITLE, r.x + (r.w - lw) / 2, base, size);
        }
    });
    return h;
}

std::pair<std::string, shell::Color> status_line(const hub::Entry& e) {
    const std::string note = e.status_note.get(i18n::lang() != i18n::Lang::Russian);
    switch (e.status) {
        case hub::Status::Full: return {std::string(i18n::tr("Works fully")), {0.55f, 0.88f, 0.45f, 1}};
        case hub::Status::Partial:
            return {i18n::fill(i18n::tr("Works partly: {note}"), {{"note", note}}), {1.0f, 0.82f, 0.42f, 1}};
        case hub::Status::Broken:
            return {i18n::fill(i18n::tr("Does not start: {note}"), {{"note", note}}), {1.0f, 0.33f, 0.25f, 1}};
        default: return {std::string(i18n::tr("Not checked yet")), {0.85f, 0.8f, 0.68f, 1}};
    }
}

void row_paint(shell::Rect r, bool selected) {
    if (widgets::BLOCKED.slot()) {
        if (selected) chrome::fill(r, SELECTED);
        return;
    }
    if (display::DP > 0) widgets::note_finger_target(r);
    if (selected) chrome::fill(r, SELECTED);
    else if (widgets::pointer_in(r.x, r.y, r.w, r.h)) chrome::fill(r, HOVERED);
}

std::vector<std::string> break_long(std::string_view text, float width, float size) {
    std::vector<std::string> lines;
    std::string line;
    size_t at = 0;
    while (at < text.size()) {
        size_t next = at + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
        const std::string_view ch = text.substr(at, next - at);
        const size_t before = line.size();
        line += ch;
        // A character wider than the width stays alone on its line.
        if (before > 0 && widgets::measure(line, size).width > width) {
            lines.push_back(line.substr(0, before));
            line = std::string(ch);
        }
        at = next;
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

std::vector<std::string> wrap_long(std::string_view text, float width, float size) {
    std::vector<std::string> out;
    for (const std::string& line : widgets::wrap_cached(text, width, size))
        for (std::string& piece : break_long(line, width, size)) out.push_back(std::move(piece));
    return out;
}

std::optional<chrome::Texture> load_texture(const std::filesystem::path& path) {
    auto bytes = platform::read_file(path);
    if (!bytes) return std::nullopt;
    auto picture = qm::gfx::decode_picture(*bytes);
    if (!picture) return std::nullopt;
    return chrome::make_texture(*picture);
}

std::vector<float> label_widths(const std::vector<std::string>& labels, float size, float margin, float most) {
    std::vector<float> out;
    for (const std::string& l : labels) out.push_back(std::min(widgets::measure(l, size).width + 2 * margin, most));
    return out;
}

}  // namespace ui::hub_view
