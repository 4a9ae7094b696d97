#include "ui/kit/controls/widgets/state.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/base/siphash.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/draw/pan_frame/pan_frame.hpp"
#include "ui/kit/input/pan/pan.hpp"
#include "ui/shell/keys.hpp"
#include "ui/shell/shell.hpp"
#include "ui/kit/base/touch_probe/touch_probe.hpp"
#include "ui/kit/input/touchpad/touch_mapper.hpp"
#include "ui/kit/controls/widgets/fingers.hpp"

namespace ui::widgets {

namespace {
using shell::Key;
constexpr uint16_t K(Key k) { return uint16_t(k); }
bool blocked() { return BLOCKED.slot(); }
bool swallowed() { return frame_input::SWALLOWED.slot(); }
bool in_held() { return frame_input::HELD.slot(); }

// f(x) of key repeat: the 1/30 s boundaries crossed up to x.
double boundaries(double x) { return std::max(std::floor(30 * x + 0.000001), -1.0); }
uint64_t repeat_count(double since, double now, double step) {
    const double t = now - since - 0.5;
    if (t < 0) return 0;
    return uint64_t(std::max(boundaries(t) - boundaries(t - step), 0.0));
}
}  // namespace

uint64_t field_id(std::string_view label) {
    std::vector<uint8_t> bytes(label.begin(), label.end());
    bytes.push_back(0xFF);
    return base::siphash13(0, 0, bytes);
}

void set_focus(std::string text, uint64_t id) {
    FOCUS.with_borrow_mut([&](std::optional<Focus>& f) { f = Focus{std::move(text), id, UNSET, UNSET}; });
}
void take_focus(std::string_view label) { set_focus("", field_id(label)); }
void take_focus_selected(std::string_view label) {
    // The caret at the end (unset) and the anchor at the start: all of it.
    FOCUS.with_borrow_mut([&](std::optional<Focus>& f) { f = Focus{"", field_id(label), UNSET, 0}; });
}
void clear_focus() {
    FOCUS.with_borrow_mut([](std::optional<Focus>& f) { f.reset(); });
}
void ask_keyboard(std::string_view text, uint64_t id, size_t caret) {
    KEYBOARD_WANTED.slot() = true;
    KEYBOARD_TEXT.with_borrow_mut([&](KeyboardText& k) { k = {std::string(text), id, caret}; });
}
bool popup_open() {
    return POPUP.with_borrow([](const std::optional<Popup>& p) { return p.has_value(); });
}
void fields_end_frame() {
    if (frame_input::is_mouse_button_pressed(0) && !CLAIMED.slot() && !popup_open()) clear_focus();
}

shell::Size screen_size() {
    const shell::Shell* s = shell::active();
    return s ? s->screen_size() : shell::Size{};
}

bool pointer_in(float x, float y, float w, float h) {
    if (blocked()) return false;
    const mapped::Point p = frame_input::pointer();
    if (pan::COVER.slot()) {
        const shell::Shell* s = shell::active();
        const float sh = s ? float(s->screen_size().h) : 0;
        if (p.y + pan::PAN.slot().offset.y >= sh - chrome::bar_height()) return false;
    }
    return x <= p.x && p.x < x + w && y <= p.y && p.y < y + h;
}

bool tapped_in(shell::Rect r, std::source_location where) {
    touch_probe::record("tap", r, 1, where);
    if (display::DP > 0) note_finger_target(r);
    return frame_input::is_mouse_button_pressed(0) && pointer_in(r.x, r.y, r.w, r.h);
}

bool clicked() { return !blocked() && !swallowed() && frame_input::is_mouse_button_pressed(0); }
bool hand_on_button() {
    for (int b = 0; b < 3; ++b)
        if (frame_input::is_mouse_button_down(b) || frame_input::is_mouse_button_pressed(b) ||
            frame_input::is_mouse_button_released(b))
            return true;
    return false;
}
bool right_clicked() { return !blocked() && !swallowed() && frame_input::is_mouse_button_pressed(2); }
float wheel() { return blocked() ? 0.0f : frame_input::mouse_wheel().y; }

void swipe_rows(shell::Rect r, float row_height) {
    if (touchpad::enabled()) return;
    frame_input::swipe_area(r.x, r.y, r.w, r.h, mapped::SwipeKind::Rows, row_height);
}

bool esc_pressed() {
    return OUTSIDE_TAP.slot() || frame_input::is_key_pressed(K(Key::Escape)) ||
           frame_input::is_key_pressed(K(Key::Back));
}
bool enter_pressed() {
    return !swallowed() && (frame_input::is_key_pressed(K(Key::Enter)) || frame_input::is_key_pressed(K(Key::KpEnter)));
}
bool key(uint16_t k) {
    if (blocked() || swallowed()) return false;
    if (k == K(Key::Escape) || k == K(Key::Back)) return esc_pressed();
    return frame_input::is_key_pressed(k);
}

std::optional<bool> answer_key() {
    if (blocked() || swallowed()) return std::nullopt;
    const std::set<uint16_t> keys = frame_input::get_keys_pressed();
    if (keys.empty()) return std::nullopt;
    for (uint16_t k : keys)
        if (k == K(Key::Escape) || k == K(Key::Back) || k == K(Key::N)) return false;
    return true;
}

namespace {
bool not_confirming(uint16_t k) {
    for (Key n : {Key::Home, Key::Up, Key::Down, Key::PageUp, Key::PageDown, Key::End, Key::F10, Key::LeftAlt,
                  Key::RightAlt, Key::Tab})
        if (k == K(n)) return true;
    return false;
}
bool some_key(const std::set<uint16_t>& keys, bool (*excluded)(uint16_t)) {
    return std::any_of(keys.begin(), keys.end(), [&](uint16_t k) { return !excluded(k); });
}
bool alt_or_f10(uint16_t k) { return k == K(Key::F10) || k == K(Key::LeftAlt) || k == K(Key::RightAlt); }
}  // namespace

bool ok_key_pressed() {
    return !blocked() && !swallowed() && some_key(frame_input::get_keys_pressed(), not_confirming);
}
bool ok_key_released() {
    return !blocked() && !swallowed() && some_key(frame_input::get_keys_released(), not_confirming);
}

bool key_in_frame(KeyCode k) {
    return frame_input::is_key_down(k) || frame_input::is_key_pressed(k) || frame_input::get_keys_released().count(k);
}

bool shift_held() { return key_in_frame(K(Key::LeftShift)) || key_in_frame(K(Key::RightShift)); }

bool shortcut_held() {
    const auto held = [](Key k) { return key_in_frame(K(k)); };
    const bool ctrl = held(Key::LeftControl) || held(Key::RightControl) || held(Key::LeftSuper) ||
                      held(Key::RightSuper);
    return ctrl && !held(Key::LeftAlt) && !held(Key::RightAlt);
}

uint64_t key_repeat(uint16_t k) {
    const double now = clock::now(), step = clock::frame_dt();
    return HELD.with_borrow_mut([&](std::vector<std::pair<uint16_t, double>>& held) -> uint64_t {
        auto drop = [&] { std::erase_if(held, [&](const auto& e) { return e.first == k; }); };
        if (!in_held() && frame_input::is_key_pressed(k)) {
            drop();
            held.emplace_back(k, now);
            return 1;
        }
        if (!frame_input::is_key_down(k)) drop();
        for (const auto& [key, since] : held)
            if (key == k) return repeat_count(since, now, step);
        return 0;
    });
}

void track_held_key() {
    frame_input::SWALLOWED.slot() = false;
    const std::set<uint16_t> pressed = frame_input::get_keys_pressed(), released = frame_input::get_keys_released();
    const double now = clock::now(), step = clock::frame_dt();
    auto qualifies = [](uint16_t k) { return !alt_or_f10(k) && k != K(Key::Back) && frame_input::is_key_down(k); };
    RepeatKey& rep = REPEAT_KEY.slot();
    std::optional<uint16_t> first;
    for (uint16_t k : pressed)
        if (qualifies(k)) {
            first = k;
            break;
        }
    if (first) {
        rep = {first, now};
    } else if (!(rep.key && !released.count(*rep.key) && !in_held() && frame_input::is_key_down(*rep.key))) {
        rep = {};
    }
    std::optional<uint16_t>& held_key = HELD_KEY.slot();
    std::optional<uint16_t> next = first;
    if (!next) next = released.empty() ? held_key : std::nullopt;
    if (rep.key && repeat_count(rep.since, now, step) != 0) next = rep.key;
    held_key = next;
}

bool key_held() {
    if (HELD_KEY.slot()) return true;
    for (const Key k : {Key::LeftAlt, Key::RightAlt, Key::F10, Key::Back})
        if (frame_input::is_key_down(K(k))) return true;
    return false;
}

bool outside_tap(const std::vector<shell::Rect>& windows, shell::Rect bar, mapped::Point start, mapped::Point end,
                 float threshold) {
    if (!(mapped::distance(start, end) < threshold)) return false;
    auto inside = [](shell::Rect r, mapped::Point p) {
        return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h;
    };
    for (mapped::Point p : {start, end}) {
        if (inside(bar, p)) return false;
        for (const shell::Rect& w : windows)
            if (inside(w, p)) return false;
    }
    return true;
}

Clip::Clip(shell::Rect r) {
    shell::Shell* s = shell::active();
    if (!s) return;
    const mapped::Point o = pan::ON.slot() ? pan::PAN.slot().offset : mapped::Point{};
    if (pan::COVER.slot()) {
        const float line = float(s->screen_size().h) - chrome::bar_height();
        r.h = std::max(std::min(o.y + r.y + r.h, line) - (o.y + r.y), 0.0f);
    }
    const float k = s->dpi_scale();
    s->gpu().set_scissor(shell::IRect{int32_t((r.x + o.x) * k), int32_t((r.y + o.y) * k), int32_t(std::ceil(r.w * k)),
                                      int32_t(std::ceil(r.h * k))});
}

Clip::~Clip() { pan_frame::restore_scissor(); }

}  // namespace ui::widgets
