#include "ui/screens/options/row_widgets.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "services/depth/fetch/fetch.hpp"
#include "core/diag/init.hpp"
#include "core/diag/log.hpp"
#include "core/i18n/tr.hpp"
#include "core/local/local.hpp"
#include "ui/screens/cloud_view/view.hpp"
#include "ui/map/minimap/window.hpp"
#include "ui/kit/reports/analytics/analytics.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/kit/reports/bench/bench.hpp"
#include "ui/kit/draw/chrome/animations.hpp"
#include "ui/kit/draw/chrome/art.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/chrome/steel.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/text/language/language.hpp"
#include "ui/kit/controls/language_picker/picker.hpp"
#include "ui/kit/input/snapshot/snapshot.hpp"
#include "ui/screens/game_import/game_import.hpp"
#include "ui/screens/map_import/modal.hpp"
#include "ui/screens/mobile/open_folder.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/controls/widgets/hints.hpp"
#include "ui/kit/controls/widgets/press.hpp"
#include "ui/kit/controls/widgets/shapes.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/screens/update_view/update_view.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/controls/widgets/marble.hpp"

namespace ui::main_menu {

namespace {

constexpr shell::Color ROW_LABEL{0.96f, 0.91f, 0.76f, 1};
constexpr shell::Color TUNE_VALUE{1, 0.82f, 0.42f, 1};
constexpr shell::Color ROW_CAPTION{1, 0.98f, 0.94f, 1};
constexpr shell::Color CHECK_TEXT{0.98f, 0.92f, 0.35f, 1};
constexpr shell::Color SLIDER_BOX{0, 0, 0, 0.35f};
constexpr shell::Color CHECK_FILL{0, 0, 0, 0.5f};
constexpr shell::Color TICK{0, 0.89f, 0.19f, 1};
constexpr shell::Color CURRENT_TAB{1, 0.82f, 0.42f, 1};
constexpr shell::Color DISABLED{0.6f, 0.6f, 0.58f, 1};
constexpr shell::Color NOTE{0.93f, 0.87f, 0.75f, 0.75f};
constexpr shell::Color PLAIN{0.8f, 0.8f, 0.84f, 1};
constexpr shell::Color ARROW_MARK{0.18f, 0.18f, 0.22f, 1};

bool overlaps(shell::Rect a, shell::Rect b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
bool within(shell::Rect a, shell::Rect b) {
    return a.x >= b.x - 0.5f && a.y >= b.y - 0.5f && a.x + a.w <= b.x + b.w + 0.5f && a.y + a.h <= b.y + b.h + 0.5f;
}
bool row_inside(shell::Rect r, mapped::Point p) {
    return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h;
}

// Whether a widget at r may be drawn and clicked under the page's visible part.
bool visible(shell::Rect r, bool phone) {
    const auto& view = ADV_VIEW.slot();
    if (!view) return true;
    return phone ? within(r, *view) : overlaps(r, *view);
}
bool pointer_in_view() {
    const auto& view = ADV_VIEW.slot();
    return !view || row_inside(*view, frame_input::pointer());
}

void shadowed(std::string_view t, shell::Color c, float x, float y, float size) {
    const float d = std::clamp(size / 14, 1.0f, 2.0f);
    widgets::text(t, {0, 0, 0, 0.75f * c.a}, x + d, y + d, size);
    widgets::text(t, c, x, y, size);
}

float text_w(std::string_view t, float size) { return widgets::measure(t, size).width; }

// The slider a press took, known by its track, and that press.
struct SliderHold {
    shell::Rect track;
    widgets::Press press;
};
constinit local::Local<SliderHold> SLIDER_HOLD{[] { return SliderHold(); }};

}  // namespace

std::string translated(std::string_view t) { return std::string(i18n::tr(t)); }

bool scroll_button(shell::Rect r, std::string_view caption, bool phone, float size) {
    if (!visible(r, phone)) return false;
    const uint32_t st = widgets::button_state(r, true);
    // Held down only draws the pressed look; the click acts on its release.
    widgets::marble_frame(r, true, st & (widgets::HOVERED | widgets::HELD_DOWN), false);
    const float tw = text_w(caption, size);
    widgets::text(caption, ROW_CAPTION, r.x + (r.w - tw) / 2, r.y + r.h / 2 + 0.36f * size, size);
    if ((st & widgets::CLICKED) && pointer_in_view()) {
        audio::cue(0);
        return true;
    }
    return false;
}

bool settings_button(shell::Rect r, std::string_view caption) {
    const float size = 16 * chrome::k() * std::max(display::TEXT_SIZE, 1.0f);
    const uint32_t st = widgets::button_state(r, true);
    // Held down only draws the pressed look; the click acts on its release.
    widgets::marble_frame(r, true, st & (widgets::HOVERED | widgets::HELD_DOWN), false);
    const float tw = text_w(caption, size);
    widgets::text(caption, ROW_CAPTION, r.x + (r.w - tw) / 2, r.y + r.h / 2 + 0.36f * size, size);
    if (st & widgets::CLICKED) {
        audio::cue(0);
        return true;
    }
    return false;
}

void help_button(const RowLayout& l, std::string_view text, float x, float width, float y) {
    const float size = l.phone ? std::max(l.row_h, 44 * l.k) : l.row_h;
    const shell::Rect r{x + width - size, y, size, size};
    HELP_SPOTS.slot().push_back(r);
    if (!visible(r, l.phone)) return;
    const uint32_t st = widgets::button_state(r, true);
    if (!l.phone && (st & widgets::HOVERED) && pointer_in_view()) HELP_HOVER.slot() = std::string(text);
    // Held down only draws the pressed look; the click acts on its release.
    widgets::marble_frame(r, true, st & (widgets::HOVERED | widgets::HELD_DOWN), false);
    const float cs = l.label_size * 1.1f;
    widgets::text("?", ROW_CAPTION, r.x + (r.w - text_w("?", cs)) / 2, r.y + r.h / 2 + 0.36f * cs, cs);
    if ((st & widgets::CLICKED) && pointer_in_view()) {
        audio::cue(0);
        auto& pinned = HELP_PINNED.slot();
        if (pinned && *pinned == text) {
            pinned.reset();
        } else {
            pinned = std::string(text);
            analytics::help_opened();
        }
    }
}

RowButton labelled_row_help(Cursor& c, const RowLayout& l, std::string_view label, std::string_view value,
                            std::optional<std::string_view> help) {
    const float help_size = l.phone ? std::max(l.row_h, 44 * l.k) : l.row_h;
    const float help_w = help ? help_size + l.gap : 0;
    const float value_w = std::max(text_w(value, l.label_size) + 28 * l.k, l.least_value);
    const float label_w = c.w - value_w - 10 * l.k - help_w;
    const float label_size = CHECK_LABEL.slot().value_or(l.label_size);
    const std::vector<std::string>& lines = wrap_label(label, std::max(label_w, 1.0f), label_size);
    const bool fits = widest_label_line(label, std::max(label_w, 1.0f), label_size) <= label_w + 0.5f;
    RowButton out;
    if (fits) {
        const float n = float(std::max<size_t>(lines.size(), 1));
        const float h = std::max(l.row_h, n * l.spacing);
        const float mid = c.y + h / 2;
        float ly = mid - (n - 1) * l.spacing / 2 + 0.36f * label_size;
        // Rows scrolled out of the pane are clipped anyway: their text is not sent.
        const bool seen = !ADV_VIEW.slot() || overlaps({c.x, c.y, c.w, h}, *ADV_VIEW.slot());
        for (const auto& line : lines) {
            if (seen) shadowed(line, ROW_LABEL, c.x, ly, label_size);
            ly += l.spacing;
        }
        out.rect = {c.x + c.w - help_w - value_w, mid - l.row_h / 2, value_w, l.row_h};
        if (help) help_button(l, *help, c.x, c.w, mid - help_size / 2);
        c.y += h + l.gap;
    } else {
        // A word alone wider than the room beside the button: the button goes under the label.
        const std::vector<std::string>& wide = wrap_label(label, std::max(c.w - help_w, 1.0f), label_size);
        float ly = c.y + 0.9f * label_size;
        for (const auto& line : wide) {
            shadowed(line, ROW_LABEL, c.x, ly, label_size);
            ly += l.spacing;
        }
        const float by = c.y + 4 * l.k + float(wide.size()) * l.spacing;
        out.rect = {c.x, by, std::min(value_w, c.w - help_w), l.row_h};
        if (help) help_button(l, *help, c.x, c.w, c.y);
        c.y = by + l.row_h + l.gap;
    }
    out.clicked = scroll_button(out.rect, value, l.phone, l.phone ? l.label_size : l.label_size);
    return out;
}

void value_text_row(Cursor& c, const RowLayout& l, std::string_view label, std::string_view value,
                    std::optional<std::string_view> help) {
    const float help_w = help ? l.row_h + l.gap : 0;
    const float lw = text_w(label, l.label_size), vw = text_w(value, l.label_size);
    const float top = c.y;
    if (lw + vw + 10 * l.k <= c.w - help_w - 10 * l.k) {
        const float base = c.y + l.row_h / 2 + 0.36f * l.label_size;
        shadowed(label, ROW_LABEL, c.x, base, l.label_size);
        widgets::text(value, TUNE_VALUE, c.x + c.w - help_w - vw, base, l.label_size);
        c.y += l.row_h;
    } else {
        const float base = c.y + l.row_h / 2 + 0.36f * l.label_size;
        shadowed(label, ROW_LABEL, c.x, base, l.label_size);
        widgets::text(value, TUNE_VALUE, c.x, base + l.spacing, l.label_size);
        c.y += l.row_h + l.spacing;
    }
    if (help) help_button(l, *help, c.x, c.w, top + (c.y - top) / 2 - l.row_h / 2);
    c.y += l.gap;
}

void draw_help_pop(bool phone, float k) {
    const auto& pinned = HELP_PINNED.slot();
    const auto& hover = HELP_HOVER.slot();
    const std::optional<std::string>& text = pinned ? pinned : hover;
    if (!text) return;
    const shell::Size sc = widgets::screen_size();
    const float w = phone ? std::min(0.8f * float(sc.w), 420 * k) : 340 * k;
    const float size = 17 * k;
    widgets::TipLines lines;
    for (const auto& line : widgets::wrap(i18n::tr(*text), w - 16 * k, size)) lines.emplace_back(line, ROW_LABEL);
    widgets::hint_box_always(lines, w);
}

std::optional<float> slider(shell::Rect t, float position) {
    const float p = std::clamp(std::isfinite(position) ? position : 0.0f, 0.0f, 1.0f);
    if (const auto tex = chrome::win("HSTexture")) chrome::three_slice(*tex, t, {1, 1, 1, 1}, 12);
    else chrome::fill({t.x, t.y + t.h / 3, t.w, t.h / 3}, {0.3f, 0.31f, 0.34f, 1});
    const float thumb_w = t.h * 32 / 18;
    const shell::Rect thumb{t.x + p * std::max(t.w - thumb_w, 0.0f), t.y, thumb_w, t.h};
    if (const auto tex = chrome::win("HSlider")) chrome::tex(*tex, thumb, {1, 1, 1, 1});
    else chrome::fill(thumb, PLAIN);
    if (widgets::BLOCKED.slot()) return std::nullopt;
    const float k = chrome::k();
    const float tol = phone_now() ? std::max((40 * display::DP - t.h) / 2, 4 * k) : 4 * k;
    // A press on the track takes the slider, unless another widget holds
    // the pointer or the press lands outside the page's visible part (on a
    // button below a row scrolled half out); the thumb follows that press
    // alone, until its release.
    SliderHold& hold = SLIDER_HOLD.slot();
    const bool ours = hold.press.active && hold.track == t;
    if (!ours && (widgets::DRAG.slot() || !pointer_in_view())) return std::nullopt;
    widgets::Press press = ours ? hold.press : widgets::Press();
    const widgets::PressFrame pf = widgets::follow_press(press, {t.x, t.y - tol, t.w, t.h + 2 * tol}, 0);
    if (ours || pf.began) hold = {t, press};
    // The press itself sets the value (a quick click has no later frame),
    // then each move of the hand while held; off the track's ends it stops.
    const bool follows = pf.began || (pf.held && (pf.moved.x != 0 || pf.moved.y != 0));
    const mapped::Point m = pf.at;
    if (!follows || m.x < t.x || m.x > t.x + t.w) return std::nullopt;
    const float span = t.w - thumb_w;
    if (!(span > 0)) return std::nullopt;
    return std::clamp((m.x - t.x - thumb_w / 2) / span, 0.0f, 1.0f);
}

std::optional<float> option_slider_step(shell::Rect box, std::string_view label, float position, float label_size,
                                        float step) {
    const float k = chrome::k();
    chrome::fill(box, SLIDER_BOX);
    chrome::silver_frame(box, 1);
    const auto lines = widgets::wrap(label, 0.6f * box.w - 8 * k, label_size);
    float label_w = 0;
    for (const auto& l : lines) label_w = std::max(label_w, text_w(l, label_size));
    const float spacing = 1.1f * label_size;
    float ly = box.y + box.h / 2 - (float(lines.size()) - 1) * spacing / 2 + 0.36f * label_size;
    for (const auto& l : lines) {
        shadowed(l, ROW_LABEL, box.x + 8 * k, ly, label_size);
        ly += spacing;
    }
    const float a = 17 * k;
    const float r = box.x + box.w - 6 * k - a;
    const float left = std::min(std::max(box.x + 0.505f * box.w, box.x + 8 * k + label_w + 12 * k), r - 40 * k);
    const float ay = box.y + (box.h - a) / 2;
    const shell::Rect la{left, ay, a, a}, ra{r, ay, a, a};
    const auto arrow = [&](shell::Rect at, const char* name, float dir) {
        if (const auto t = chrome::win(name)) {
            chrome::tex(*t, at, {1, 1, 1, 1});
        } else {
            // The plain square carries its arrow, or the track reads as
            // three handles, the thumb between two more.
            chrome::fill(at, PLAIN);
            const float cx = at.x + at.w / 2, cy = at.y + at.h / 2, q = at.w * 0.22f;
            widgets::triangle({cx + dir * q, cy}, {cx - dir * q, cy - 1.2f * q}, {cx - dir * q, cy + 1.2f * q},
                              ARROW_MARK);
        }
        shell::Rect hit = at;
        if (phone_now()) {
            const float s = 40 * display::DP;
            hit = {at.x + a / 2 - s / 2, at.y + a / 2 - s / 2, s, s};
            const float x0 = std::max(hit.x, box.x), y0 = std::max(hit.y, box.y);
            const float x1 = std::min(hit.x + hit.w, box.x + box.w), y1 = std::min(hit.y + hit.h, box.y + box.h);
            hit = {x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
        }
        return (widgets::button_state_in(at, hit, true) & widgets::CLICKED) != 0;
    };
    const bool left_clicked = arrow(la, "HArrowLeft", -1), right_clicked = arrow(ra, "HArrowRight", 1);
    const float p = std::clamp(std::isfinite(position) ? position : 0.0f, 0.0f, 1.0f);
    const auto moved = slider({left + a, box.y + (box.h - a) / 2, r - left - a, a}, p);
    if (left_clicked) return std::max(p - step, 0.0f);
    if (right_clicked) return std::min(p + step, 1.0f);
    return moved;
}

std::optional<float> slider_row_at(Cursor& c, const RowLayout& l, std::string_view label, float position, float step) {
    const float h = (l.phone ? 40 : 30) * l.k;
    const shell::Rect box{c.x, c.y, c.w, h};
    c.y += h + l.gap;
    const auto moved = option_slider_step(box, label, position, l.phone ? l.label_size : 15 * l.k, step);
    if (!moved || *moved == position) return std::nullopt;
    if (!visible(box, l.phone)) return std::nullopt;
    return moved;
}

void slider_draw(Cursor& c, const RowLayout& l, settings::Settings& s, size_t index) {
    const SliderRow row = slider_row(s, index);
    if (const auto p = slider_row_at(c, l, row.label, row.position, 0.05f)) store_slider(s, index, *p);
}

std::optional<float> tune_slider(Cursor& c, const RowLayout& l, std::string_view label, std::string_view value,
                                 std::optional<std::string_view> help, float position) {
    const float help_w = help ? l.row_h + l.gap : 0;
    const float base = c.y + l.row_h / 2 + 0.36f * l.label_size;
    shadowed(label, ROW_LABEL, c.x, base, l.label_size);
    widgets::text(value, TUNE_VALUE, c.x + c.w - help_w - text_w(value, l.label_size), base, l.label_size);
    if (help) help_button(l, *help, c.x, c.w, c.y);
    c.y += l.row_h + l.gap;
    const float sh = (l.phone ? 40 : 32) * l.k;
    const shell::Rect track{c.x, c.y, c.w, sh};
    c.y += sh + l.gap;
    if (l.phone && ADV_VIEW.slot() && !within(track, *ADV_VIEW.slot())) return std::nullopt;
    const auto moved = slider(track, position);
    if (!moved || *moved == position) return std::nullopt;
    if (ADV_VIEW.slot() && !overlaps(track, *ADV_VIEW.slot())) return std::nullopt;
    return moved;
}

bool tab_buttons(const std::vector<shell::Rect>& rects, std::optional<shell::Rect> clip, float caption_size,
                 bool cloud_allowed) {
    const auto list = tabs(cloud_allowed);
    bool switched = false;
    const float k = chrome::k();
    for (size_t i = 0; i < list.size() && i < rects.size(); ++i) {
        const shell::Rect r = rects[i];
        if (clip && !within(r, *clip)) continue;
        const bool current = GROUP.slot() == list[i];
        const uint32_t st = widgets::button_state(r, true);
        // Held down only draws the pressed look; the click acts on its release.
        widgets::marble_frame(r, true, current || (st & (widgets::HOVERED | widgets::HELD_DOWN)), false);
        const std::string caption = tab_caption(list[i]);
        const float size = widgets::fit_size(caption, r.w - 8 * k, caption_size);
        widgets::text(caption, ROW_CAPTION, r.x + (r.w - text_w(caption, size)) / 2, r.y + r.h / 2 + 0.36f * size,
                      size);
        if (current) chrome::outline({r.x + 1, r.y + 1, r.w - 2, r.h - 2}, 2 * k, CURRENT_TAB);
        if (st & widgets::CLICKED) {
            audio::cue(0);
            if (!current) {
                GROUP.slot() = list[i];
                ADV_SCROLL.slot() = ADV_BOTTOM.slot() = 0;
                switched = true;
            }
        }
    }
    return switched;
}

bool draw_check(float x, float y, float k, const CheckItem& item, float row_h, float wrap_w) {
    const float b = 26 * k;
    const float by = y + (row_h - b) / 2;
    const shell::Rect box{x, by, b, b};
    const auto pic = item.checked ? chrome::win_masked("check-box:on", "CBoxChecked", "CBoxChecked-Alpha")
                                  : chrome::win_masked("check-box:off", "CBoxUn", "CBoxUn-Alpha");
    if (pic) {
        chrome::tex(*pic, box, {1, 1, 1, 1});
    } else {
        chrome::fill(box, CHECK_FILL);
        chrome::silver_frame(box, 1);
        if (item.checked) {
            widgets::line(x + 3 * k, by + 9 * k, x + 8 * k, by + 15 * k, 2.5f * k, TICK);
            widgets::line(x + 8 * k, by + 15 * k, x + 16 * k, by + 2 * k, 2.5f * k, TICK);
        }
    }
    const float size = 15 * k;
    const float lx = x + b + 6 * k;
    const std::vector<std::string> lines = wrap_w > 0 ? wrap_label(item.label, wrap_w, size)
                                                      : std::vector<std::string>{item.label};
    const float spacing = 18 * k;
    float ly = y + row_h / 2 - (float(lines.size()) - 1) * spacing / 2 + 0.36f * size;
    float widest = 0;
    for (const auto& line : lines) {
        shadowed(line, CHECK_TEXT, lx, ly, size);
        widest = std::max(widest, text_w(line, size));
        ly += spacing;
    }
    const shell::Rect area{x, wrap_w > 0 ? y : by, lx + widest - x, wrap_w > 0 ? row_h : b};
    if (!visible(area, phone_now())) return false;
    if (widgets::BLOCKED.slot()) return false;
    if ((widgets::button_state(area, true) & widgets::CLICKED) && pointer_in_view()) {
        audio::cue(0);
        return true;
    }
    return false;
}

void language_row(Cursor& c, const RowLayout& l) {
    CHECK_LABEL.slot() = 15 * l.k;
    const std::string value = language::current_label();
    const RowButton b = labelled_row_help(c, l, translated("Language"), value, help_text(Row::Language));
    CHECK_LABEL.slot().reset();
    if (snapshot::open_language_list() || b.clicked)
        language_picker::open_list({b.rect.x, b.rect.y + b.rect.h, b.rect.w, b.rect.h}, l.k);
}

// The log folder, made the owner's alone, shown in the file manager.
void open_log_folder() {
    const auto log = diag::log_path();
    if (!log || !log->has_parent_path()) {
        diag::log("log folder: there is no log folder");
        return;
    }
    const std::filesystem::path dir = log->parent_path();
    // The log holds typed hero names: the folder is the owner's alone.
    std::filesystem::path part;
    for (const auto& piece : dir) {
        part /= piece;
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) break;
    }
    if (!mobile::open_folder(dir)) diag::log("log folder: could not open " + dir.string());
}

void send_log_row(Cursor& c, const RowLayout& l) {
    if (labelled_row_help(c, l, translated("Open the log folder"), translated("Open"), std::nullopt).clicked)
        open_log_folder();
}

void bench_row(Cursor& c, const RowLayout& l, bool in_game) {
    const std::string label = translated("Performance test");
    if (!in_game) {
        if (labelled_row_help(c, l, label, translated("Run"), std::nullopt).clicked) bench::open_choice();
        return;
    }
    const float w = std::max(l.least_value, 120 * l.k);
    const shell::Rect r{c.x + c.w - w, c.y, w, l.row_h};
    shadowed(label, ROW_LABEL, c.x, c.y + l.row_h / 2 + 0.36f * l.label_size, l.label_size);
    if (visible(r, l.phone)) {
        widgets::marble_frame(r, false, false, false);
        const std::string run = translated("Run");
        widgets::text(run, DISABLED, r.x + (r.w - text_w(run, l.label_size)) / 2, r.y + r.h / 2 + 0.36f * l.label_size,
                      l.label_size);
    }
    const float ns = 0.85f * l.label_size;
    widgets::text(translated("Available from the main menu"), NOTE, c.x, c.y + l.row_h + l.spacing * 0.8f, ns);
    c.y += l.row_h + l.spacing + l.gap;
}

namespace {

// Under the mode, the status of the last check and the button that checks
// by hand.
void updates_line(Cursor& c, const RowLayout& l) {
    const float w = std::max(l.least_value, 120 * l.k);
    const shell::Rect r{c.x + c.w - w, c.y, w, l.row_h};
    // A failed check says why, fitted to the room beside the button.
    const std::string status = update_view::status_line();
    const float ns = widgets::fit_size(status, c.w - w - 24 * l.k, 0.85f * l.label_size);
    widgets::text(status, NOTE, c.x + 12 * l.k, c.y + l.row_h / 2 + 0.36f * ns, ns);
    if (visible(r, l.phone)) {
        const uint32_t st = widgets::button_state(r, true);
        // Held down only draws the pressed look; the click acts on its release.
        widgets::marble_frame(r, true, st & (widgets::HOVERED | widgets::HELD_DOWN), false);
        const std::string label = translated("Check now");
        widgets::text(label, ROW_CAPTION, r.x + (r.w - text_w(label, l.label_size)) / 2,
                      r.y + r.h / 2 + 0.36f * l.label_size, l.label_size);
        if (st & widgets::CLICKED) {
            audio::cue(0);
            update_view::check_by_hand();
        }
    }
    c.y += l.row_h + l.gap;
}

// In a game, the note that updates come from the main menu; on the title a
// desktop imports a game archive, or adds map files, through the windows'
// typed paths.
void import_row(Cursor& c, const RowLayout& l, bool in_game) {
    if (in_game || l.phone) {
        game_import::settings_row(c.x, c.y, in_game);
        c.y += l.row_h + l.gap;
        return;
    }
    if (labelled_row_help(c, l, translated("Import games of the original"), translated("Choose"), std::nullopt).clicked)
        game_import::IMPORT_ASKED.slot() = true;
    if (labelled_row_help(c, l, translated("Add a map…"), translated("Choose"), std::nullopt).clicked)
        map_import::REQUESTED.slot() = true;
}

// The window and the record both: the record is what Cancel restores.
void reset_minimap(settings::Settings& s) {
    minimap::reset();
    s.minimap_size.reset();
    s.minimap_corner = minimap::Corner::TopRight;
}

}  // namespace

void draw_row(Row r, Cursor& c, const RowLayout& l, settings::Settings& s, const RowContext& ctx) {
    const std::string label = translated(row_label(r, l.phone));
    const std::optional<std::string_view> help = has_help_button(r) ? help_text(r) : std::nullopt;
    switch (row_kind(r)) {
        case RowKind::Slider: slider_draw(c, l, s, r == Row::ScrollSpeed ? 2 : r == Row::WalkSpeed ? 3 : 4); return;
        case RowKind::Tune:
            if (const auto p = tune_slider(c, l, label, tune_text(r, s), help, tune_position(r, s))) set_tune(r, s, *p);
            return;
        case RowKind::ZoomRow: {
            if (labelled_row_help(c, l, label, value_text(r, s, ctx), help).clicked) click(r, s, ctx);
            if (const auto p = slider_row_at(c, l, zoom_text(s), zoom_position(s), 1.0f / 32)) set_zoom(s, *p);
            return;
        }
        case RowKind::Own:
            if (r == Row::Language) language_row(c, l);
            else if (r == Row::SendLog) send_log_row(c, l);
            else if (r == Row::Bench) bench_row(c, l, ctx.in_game);
            else if (r == Row::CloudState) {
                const cloud_view::View v = cloud_view::view();
                value_text_row(c, l, label, v.state, cloud_view::state_help(v.failure));
            } else import_row(c, l, ctx.in_game);
            return;
        default: break;
    }
    const bool clicked = labelled_row_help(c, l, label, value_text(r, s, ctx), help).clicked;
    if (r == Row::Updates) updates_line(c, l);
    if (!clicked) return;
    switch (click(r, s, ctx)) {
        case Effect::OpenKeys: open_keys(); break;
        case Effect::ResetMinimap: reset_minimap(s); break;
        // The module does nothing while the model is there or a download runs.
        case Effect::StartDepth: depth::fetch::start(); break;
        default: break;
    }
}

}  // namespace ui::main_menu
