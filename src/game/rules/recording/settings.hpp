// The rule settings a game holds, as snapshots, replay headers and the
// SetRuleSettings action carry them.
#pragma once

#include <limits>

#include "core/record/record.hpp"

namespace rules::recording::snapshot {

// An f32 whose null (how a non-finite value is written) reads back as NaN,
// in place of the record layer's keep-the-default.
struct NanF32 {
    static void write(record::Writer& w, float v) { w.f32(v); }
    static bool read(record::Reader& r, float& out) {
        if (r.peek() == record::Kind::Null) {
            r.take();
            out = std::numeric_limits<float>::quiet_NaN();
            return true;
        }
        return record::Codec<float>::read(r, out);
    }
};

struct Settings {
    bool improved_ai = false;
    bool max_ai = false;
    bool max_guard = false;
    bool keep_xp_on_promotion = false;
    bool keep_formation = false;
    bool allow_unit_benching = true;
    bool pursue = true;
    float walk_pace = 1.0f;
    bool operator==(const Settings&) const = default;
};

template <class = void>
const auto& describe(record::Of<Settings>) {
    using record::field;
    using S = Settings;
    static const auto d = record::fields<S>(
        "Settings", field("improved_ai", &S::improved_ai), field("max_ai", &S::max_ai),
        field("max_guard", &S::max_guard), field("keep_xp_on_promotion", &S::keep_xp_on_promotion),
        field("keep_formation", &S::keep_formation), field("allow_unit_benching", &S::allow_unit_benching),
        field("pursue", &S::pursue), field("walk_pace", &S::walk_pace).template as<NanF32>());
    return d;
}

}  // namespace rules::recording::snapshot
