#include "ui/kit/input/frame_input/frame_input.hpp"

#include <algorithm>
#include <atomic>

#include "core/hook/hook.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/input/crt/crt.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/fake_touch/fake_touch.hpp"
#include "ui/kit/input/pan/pan.hpp"
#include "ui/kit/input/snapshot/snapshot.hpp"
#include "ui/shell/shell.hpp"
#include "ui/kit/sound/audio/audio.hpp"

namespace ui::frame_input {

namespace {
std::atomic<void (*)()> FRAME_START{nullptr};
std::atomic<bool (*)()> TWIST_ALLOWED{nullptr};

const shell::FrameInput* shell_input() {
    const shell::Shell* s = shell::active();
    return s ? &s->input() : nullptr;
}
bool held() { return HELD.slot(); }
bool mode2() { return fake_touch::current_mode() == 2; }

template <class F>
decltype(auto) with_state(F&& f) {
    return STATE.with_borrow_mut(std::forward<F>(f));
}
const mapped::MappedKey* mapped_key(const State& s, uint16_t key) {
    for (const mapped::MappedKey& k : s.mapped.keys)
        if (k.key == key) return &k;
    return nullptr;
}
shell::Key as_key(uint16_t k) { return static_cast<shell::Key>(k); }

// The fake finger of modes 0 and 1: the left mouse button as one touch.
std::vector<shell::Touch> fake_touches(const shell::FrameInput* in, mapped::Point real) {
    std::vector<shell::Touch> out;
    fake_touch::Finger& f = fake_touch::FINGER.slot();
    const bool down = in && in->mouse_down[0], pressed = in && in->mouse_pressed[0],
               released = in && in->mouse_released[0];
    if (f.down) {
        shell::TouchPhase ph = shell::TouchPhase::Moved;
        if (!down || released) {
            ph = shell::TouchPhase::Ended;
            f.down = false;
        } else if (real == f.last) {
            ph = shell::TouchPhase::Stationary;
        }
        out.push_back({f.id, real.x, real.y, ph});
    } else if (down || pressed) {
        ++f.id;
        const bool at_once = released;
        f.down = !at_once;
        out.push_back({f.id, real.x, real.y, at_once ? shell::TouchPhase::Ended : shell::TouchPhase::Started});
    }
    f.last = real;
    return out;
}
}  // namespace

void on_frame_start(void (*hook)()) { FRAME_START.store(hook, std::memory_order_release); }
void on_twist_allowed(bool (*hook)()) { TWIST_ALLOWED.store(hook, std::memory_order_release); }

void begin_frame() {
    if (const auto start = FRAME_START.load(std::memory_order_acquire)) start();
    shell::Shell* sh = shell::active();
    const shell::FrameInput* in = shell_input();
    const float w = sh ? float(sh->screen_size().w) : 0, h = sh ? float(sh->screen_size().h) : 0;
    const bool density = display::DP > 0;
    const bool pad_mode = touchpad::enabled();
    const bool gesture_mode = gestures::enabled();
    const mapped::Point mouse = in ? crt::pointer({in->mouse_x, in->mouse_y}) : mapped::Point{};

    std::vector<shell::Touch> touches;
    mapped::Point real;
    bool real_press = false;
    if (mode2()) {
        if (in) {
            for (shell::Touch t : in->touches) {
                const mapped::Point p = crt::pointer({t.x, t.y});
                t.x = p.x;
                t.y = p.y;
                touches.push_back(t);
            }
            real_press = in->mouse_pressed[0] || in->mouse_pressed[2] || in->mouse_pressed[1];
        }
        real = mouse;
    } else {
        touches = fake_touches(in, mouse);
        real = fake_touch::FINGER.slot().last;
    }
    const float dt = clock::frame_dt();
    const shell::Pad pad = in ? in->pad : shell::Pad{};

    with_state([&](State& s) {
        s.inject_now = std::move(s.inject_next);
        s.inject_next.clear();
        if (!s.shell_emulation_off && sh) {
            sh->disable_touch_mouse_emulation();
            s.shell_emulation_off = true;
        }
        bool mouse_moved = false;
        if (mode2()) {
            mouse_moved = s.last_real && !(*s.last_real == real);
            if (mouse_moved) s.pointer_on = false;
            if (real_press) s.pointer_on = false;
            s.last_real = real;
        }
        if (s.last_screen.x > 0 && !(s.last_screen == mapped::Point{w, h}) && density) {
            s.pointer_on = true;
            if (s.last_screen.y > 0 && w > 0 && h > 0) s.pointer = {w / 2, h / 2};
        }
        s.last_screen = {w, h};
        if (pad_mode && !s.touchpad_was_on) {
            s.pointer_on = true;
            s.pointer = {w / 2, h / 2};
            if (touchpad::OFFSCREEN.slot())
                if (const auto staged = snapshot::pointer()) s.pointer = *staged;
        } else if (!pad_mode && s.touchpad_was_on) {
            s.pointer_on = false;
        }
        s.touchpad_was_on = pad_mode;

        if (pad_mode || gesture_mode) {
            const bool started = std::any_of(touches.begin(), touches.end(), [](const shell::Touch& t) {
                return t.phase == shell::TouchPhase::Started;
            });
            const bool ended = std::any_of(touches.begin(), touches.end(), [](const shell::Touch& t) {
                return t.phase == shell::TouchPhase::Ended || t.phase == shell::TouchPhase::Cancelled;
            });
            if (started) s.lift_last = false;
            else if (ended) s.lift_last = true;
            if (started) s.mouse_hover = false;
            else if ((mouse_moved || real_press) && touches.empty()) s.mouse_hover = true;
            s.finger_down = std::any_of(touches.begin(), touches.end(), [](const shell::Touch& t) {
                return t.phase == shell::TouchPhase::Started || t.phase == shell::TouchPhase::Moved ||
                       t.phase == shell::TouchPhase::Stationary;
            });
        } else {
            s.lift_last = s.finger_down = false;
        }

        const mapped::Point pointer = s.pointer_on ? s.pointer : real;
        s.smooth_last = s.smooth_request;
        s.smooth_request = false;
        s.swipe_last = std::move(s.swipe_now);
        s.swipe_now.clear();

        mapped::Mapped from_pad = s.pad.step(pad, s.smooth_last, dt, pointer, w, h);
        if (pad_mode) {
            s.mapped = mapped::merge(s.touchpad.step(touches, s.smooth_last, dt, pointer, w, h), std::move(from_pad));
        } else if (gesture_mode) {
            s.gestures.twist_allowed = hook::asked(TWIST_ALLOWED);
            s.mapped =
                mapped::merge(s.gestures.step(touches, s.smooth_last, s.swipe_last, dt, w, h), std::move(from_pad));
        } else {
            s.mapped = std::move(from_pad);
        }
        if (s.mapped.pointer) {
            s.pointer_on = true;
            s.pointer = *s.mapped.pointer;
        }
        if (s.pointer_on) s.pointer = mapped::clamp_to_screen(s.pointer, w, h);
    });
}

bool is_key_down(uint16_t key) {
    if (held()) return false;
    const shell::FrameInput* in = shell_input();
    if (in && in->key_down(as_key(key))) return true;
    return synthetic_key(key).held;
}

bool is_key_pressed(uint16_t key) {
    if (held()) return false;
    const shell::FrameInput* in = shell_input();
    if (in && in->key_pressed(as_key(key))) return true;
    return synthetic_press(key);
}

std::set<uint16_t> get_keys_pressed() {
    std::set<uint16_t> out;
    if (held()) return out;
    if (const shell::FrameInput* in = shell_input())
        for (shell::Key k : in->keys_pressed) out.insert(uint16_t(k));
    with_state([&](State& s) {
        for (const mapped::MappedKey& k : s.mapped.keys)
            if (k.pressed) out.insert(k.key);
        out.insert(s.inject_now.begin(), s.inject_now.end());
    });
    return out;
}

std::set<uint16_t> get_keys_released() {
    std::set<uint16_t> out;
    if (held()) return out;
    if (const shell::FrameInput* in = shell_input())
        for (shell::Key k : in->keys_released) out.insert(uint16_t(k));
    with_state([&](State& s) {
        for (const mapped::MappedKey& k : s.mapped.keys)
            if (k.released) out.insert(k.key);
    });
    return out;
}

namespace {
enum class Edge { Down, Pressed, Released };
bool button(int b, Edge e) {
    if (held() || b < 0 || b >= shell::MOUSE_BUTTONS) return false;
    const shell::FrameInput* in = shell_input();
    if (mode2() && in) {
        const auto& arr = e == Edge::Down      ? in->mouse_down
                          : e == Edge::Pressed ? in->mouse_pressed
                                               : in->mouse_released;
        if (arr[size_t(b)]) return true;
    }
    const Flags f = synthetic_button(b);
    const bool mapped = e == Edge::Down ? f.held : e == Edge::Pressed ? f.pressed : f.released;
    return mapped || (b == 2 && e == Edge::Down && SNAPSHOT_RIGHT.slot());
}
}  // namespace

bool is_mouse_button_down(int b) { return button(b, Edge::Down); }
bool is_mouse_button_pressed(int b) { return button(b, Edge::Pressed); }
bool is_mouse_button_released(int b) { return button(b, Edge::Released); }

void hook_audio() {
    audio::hear_pointer([] { return is_mouse_button_down(0); });
}

mapped::Point mouse_position() {
    const shell::FrameInput* in = shell_input();
    mapped::Point p = with_state([&](State& s) {
        if (s.pointer_on) return s.pointer;
        if (!mode2()) return fake_touch::FINGER.slot().last;
        return in ? crt::pointer({in->mouse_x, in->mouse_y}) : mapped::Point{};
    });
    if (pan::ON.slot()) {
        const mapped::Point o = pan::PAN.slot().offset;
        p.x -= o.x;
        p.y -= o.y;
    }
    return p;
}

mapped::Point pointer() {
    if (const auto& p = POINTER.slot()) return *p;
    return mouse_position();
}

mapped::Point mouse_wheel() {
    if (held()) return {};
    const shell::FrameInput* in = shell_input();
    const float wheel = with_state([](State& s) { return s.mapped.wheel; });
    return {in ? in->wheel_x : 0, (in ? in->wheel_y : 0) + wheel};
}

bool any_press() {
    if (held()) return false;
    const shell::FrameInput* in = shell_input();
    if (mode2() && in && (in->mouse_pressed[0] || in->mouse_pressed[1] || in->mouse_pressed[2])) return true;
    if (with_state([](State& s) { return s.mapped.left_pressed || s.mapped.right_pressed; })) return true;
    if (!get_keys_pressed().empty()) return true;
    const mapped::Point w = mouse_wheel();
    return w.x != 0 || w.y != 0;
}

mapped::Point map_pan() {
    return with_state([](State& s) { return s.mapped.map_pan; });
}

mapped::Point two_finger_pan() {
    return with_state([](State& s) { return s.mapped.two_finger_pan; });
}

int32_t turn_steps() {
    return with_state([](State& s) { return s.mapped.twist_steps; });
}

float twist() {
    return with_state([](State& s) { return s.mapped.twist; });
}

bool mouse_hovers() {
    return with_state([](State& s) { return s.mouse_hover && !s.finger_down; });
}

bool mouse_is_pointer() { return !(display::DP > 0) || mouse_hovers(); }

void swipe_area(float x, float y, float w, float h, mapped::SwipeKind kind, float param) {
    if (!gestures::enabled()) return;
    with_state([&](State& s) { s.swipe_now.push_back({x, y, w, h, kind, param}); });
}

void inject_key(uint16_t key) {
    with_state([&](State& s) { s.inject_next.push_back(key); });
}

void request_smooth_scroll() {
    with_state([](State& s) { s.smooth_request = true; });
}

Flags synthetic_key(uint16_t key) {
    return with_state([&](State& s) {
        const mapped::MappedKey* k = mapped_key(s, key);
        return k ? Flags{k->pressed, k->down, k->released} : Flags{};
    });
}

Flags synthetic_button(int b) {
    return with_state([&](State& s) {
        const mapped::Mapped& m = s.mapped;
        if (b == 0) return Flags{m.left_pressed, m.left_down, m.left_released};
        if (b == 2) return Flags{m.right_pressed, m.right_down, m.right_released};
        return Flags{};
    });
}

bool synthetic_press(uint16_t key) {
    return with_state([&](State& s) {
        const mapped::MappedKey* k = mapped_key(s, key);
        if (k && k->pressed) return true;
        return std::find(s.inject_now.begin(), s.inject_now.end(), key) != s.inject_now.end();
    });
}

float synthetic_wheel() {
    return with_state([](State& s) { return s.mapped.wheel; });
}

}  // namespace ui::frame_input
