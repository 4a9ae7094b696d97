// Random touch and pad streams through the touchpad, gesture and gamepad
// mappers: no NaN in anything mapped, the pointer inside the screen (a 0 x 0
// screen included), and every press released once all fingers lift.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ui/kit/input/gamepad/gamepad.hpp"
#include "ui/kit/input/gestures/gesture_mapper.hpp"
#include "ui/kit/input/touchpad/touch_mapper.hpp"

namespace {

using ui::mapped::Mapped;
using ui::mapped::Point;
using ui::shell::Touch;
using ui::shell::TouchPhase;

void check(bool ok) {
    if (!ok) std::abort();
}

struct Reader {
    const uint8_t* p;
    size_t n;
    bool empty() const { return n == 0; }
    uint8_t byte() {
        if (!n) return 0;
        --n;
        return *p++;
    }
    float number() {
        // Mostly on-screen values, sometimes raw float bits (NaN, inf, huge).
        const uint8_t kind = byte();
        if (kind < 200) return float(int16_t(byte() | byte() << 8)) / 8.0f;
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) bits |= uint32_t(byte()) << (8 * i);
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
};

void check_mapped(const Mapped& m, float w, float h) {
    for (float v :
         {m.scroll.x, m.scroll.y, m.map_pan.x, m.map_pan.y, m.two_finger_pan.x, m.two_finger_pan.y, m.wheel, m.twist})
        check(!std::isnan(v));
    if (m.pointer) {
        check(!std::isnan(m.pointer->x) && !std::isnan(m.pointer->y));
        check(m.pointer->x >= 0 && m.pointer->x <= std::max(w - 1, 0.0f));
        check(m.pointer->y >= 0 && m.pointer->y <= std::max(h - 1, 0.0f));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader r{data, size};
    float w = float(r.byte() % 4 == 0 ? 0 : 1 + r.byte() * 8);
    float h = float(r.byte() % 4 == 0 ? 0 : 1 + r.byte() * 8);
    ui::touchpad::TouchMapper pad_mode;
    ui::gestures::GestureMapper gestures;
    ui::gamepad::Mapper pad;
    std::vector<ui::mapped::SwipeArea> areas;
    Point pointer{w / 2, h / 2};

    auto frame = [&](const std::vector<Touch>& touches, float dt, bool smooth, const ui::shell::Pad& state) {
        const Mapped a = pad_mode.step(touches, smooth, dt, pointer, w, h);
        check_mapped(a, w, h);
        if (a.pointer) pointer = *a.pointer;
        check_mapped(gestures.step(touches, smooth, areas, dt, w, h), w, h);
        const Mapped c = pad.step(state, smooth, dt, pointer, w, h);
        check_mapped(c, w, h);
        return std::pair{a, c};
    };

    for (int frames = 0; !r.empty() && frames < 400; ++frames) {
        const uint8_t op = r.byte();
        if (op % 16 == 0) {
            // The screen changes size (0 x 0 when minimised).
            w = float(r.byte() % 3 == 0 ? 0 : r.byte() * 8);
            h = float(r.byte() % 3 == 0 ? 0 : r.byte() * 8);
            continue;
        }
        if (op % 16 == 1) {
            const float x = r.number(), y = r.number(), aw = r.number(), ah = r.number();
            areas.push_back({x, y, aw, ah, ui::mapped::SwipeKind(r.byte() % 7), r.number()});
            if (areas.size() > 8) areas.erase(areas.begin());
            continue;
        }
        std::vector<Touch> touches;
        const int count = r.byte() % 5;
        for (int i = 0; i < count; ++i) {
            Touch t;
            t.id = r.byte() % 6;
            t.phase = TouchPhase(r.byte() % 5);
            t.x = r.number();
            t.y = r.number();
            touches.push_back(t);
        }
        const uint8_t dt_kind = r.byte();
        const float dt = dt_kind < 200 ? float(dt_kind) / 1000.0f : r.number();
        ui::shell::Pad state;
        if (op & 0x20) {
            state.left_x = r.number() / 64;
            state.left_y = r.number() / 64;
            state.right_x = r.number() / 64;
            state.right_y = r.number() / 64;
            state.buttons = uint16_t(r.byte() | r.byte() << 8);
        }
        frame(touches, dt, op & 0x40, state);
    }

    // Every finger lifts on a visible screen: two steps later nothing is held.
    h = std::max(h, 1.0f);
    w = std::max(w, 1.0f);
    std::vector<Touch> lifts;
    for (const auto& f : pad_mode.fingers) lifts.push_back({f.id, 1, 1, TouchPhase::Ended});
    for (const auto& f : gestures.fingers) lifts.push_back({f.id, 1, 1, TouchPhase::Ended});
    frame(lifts, 0.016f, false, {});
    frame({}, 0.016f, false, {});
    const auto [touch, from_pad] = frame({}, 0.016f, false, {});
    check(pad_mode.fingers.empty() && gestures.fingers.empty());
    check(!touch.left_down && !touch.right_down);
    check(!pad_mode.left_held && !pad_mode.right_held && !gestures.left_held && !gestures.right_held);
    check(!from_pad.left_down && !from_pad.right_down);
    return 0;
}
