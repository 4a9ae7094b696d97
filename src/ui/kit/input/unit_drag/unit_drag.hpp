// How units are arranged on the formation grids (the army sheet, the
// garrison, the barracks): the player's mode and the one unit drag in
// progress, which dragged_unit::follow carries from frame to frame.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "core/local/local.hpp"
#include "core/record/record.hpp"
#include "ui/kit/base/settings/choices.hpp"

namespace ui::unit_drag {

// The mode in force, copied from the settings when the options are applied.
inline constinit local::Local<Controls> CONTROLS{[] { return Controls::Both; }};

// Whether a press on a unit arms a drag in this mode.
inline bool drags(Controls c) { return c != Controls::Clicks; }

struct DragState {
    size_t unit = 0;
    float start_x = 0, start_y = 0;
    uint32_t portrait = 0;
    int32_t hp = 0;
    int32_t max_hp = 0;
    uint8_t tag = 0;
    bool dead = false;
    uint8_t state = 2;  // 0 pressed, 1 moving, 2 none
};
inline constinit local::Local<DragState> DRAG{[] { return DragState(); }};

// Further than this from the press, a drag is moving.
inline constexpr float THRESHOLD = 5;

// One frame of the drag's input, read from the toolkit by dragged_unit::follow.
struct DragInput {
    float x = 0, y = 0;
    bool held = false;      // input held by the input layer
    bool pressing = false;  // the primary button or a finger still down
    bool blocked = false;
};
// (the drag's tag, its unit) on a drop, else (2, 0). Updates `d`.
std::pair<uint8_t, size_t> step(DragState& d, const DragInput& in);

// The settings' spelling: "clicks", "drag", "both" ("original" reads as
// both), as a string or a one-key object whose value is null.
// Header-only: the settings reader is built without the rest of the toolkit.
struct ControlsCodec {
    static constexpr std::array<std::string_view, 4> NAMES{"clicks", "drag", "both", "original"};
    static void write(record::Writer& w, Controls v) { w.string(NAMES[size_t(v) < 3 ? size_t(v) : 2]); }
    static bool pick(record::Reader& r, const record::Token& t, Controls& out) {
        const std::string_view s = r.str(t);
        for (size_t i = 0; i < NAMES.size(); ++i)
            if (NAMES[i] == s) {
                out = i == 3 ? Controls::Both : Controls(i);
                return true;
            }
        std::string m = "no such choice \"" + std::string(s.substr(0, 64)) + "\"; the choices are";
        for (std::string_view n : NAMES) m += " \"" + std::string(n) + "\"";
        return r.fail(record::ErrorKind::UnknownVariant, std::move(m), t);
    }
    static bool read(record::Reader& r, Controls& out) {
        using record::Kind;
        const record::Token& t = r.take();
        if (t.kind == Kind::String) return pick(r, t, out);
        if (t.kind == Kind::BeginObject && r.peek() == Kind::Key) {
            const record::Token& k = r.take();
            if (!pick(r, k, out)) return false;
            const record::Token& v = r.take();
            if (v.kind != Kind::Null) return r.invalid_type(v, "null (a variant without data)");
            if (r.peek() != Kind::EndObject) return r.invalid_type(t, "a formation control (one key)");
            r.take();
            return true;
        }
        return r.invalid_type(t, "a formation control");
    }
};

}  // namespace ui::unit_drag
