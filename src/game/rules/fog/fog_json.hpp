// The save form of the fog: {"w", "h", "enabled", "bits"}, the words in
// full 64-bit precision. Sizes are checked on reading; a short "bits" array
// is padded with unexplored words, a long one cut to the map.
#pragma once

#include "core/record/record.hpp"
#include "game/rules/fog/fog.hpp"

namespace rules::fog {

struct FogSave {
    int32_t w = 0;
    int32_t h = 0;
    bool enabled = false;
    std::vector<uint64_t> bits;
};

template <class = void>
const auto& describe(record::Of<FogSave>) {
    using record::field;
    static const auto d = record::fields<FogSave>("Fog", field("w", &FogSave::w), field("h", &FogSave::h),
                                                  field("enabled", &FogSave::enabled), field("bits", &FogSave::bits));
    return d;
}

}  // namespace rules::fog

template <>
struct record::Codec<rules::fog::Fog> {
    static void write(Writer& w, const rules::fog::Fog& f) {
        Codec<rules::fog::FogSave>::write(w, rules::fog::FogSave{f.w, f.h, f.enabled, f.bits});
    }
    static bool read(Reader& r, rules::fog::Fog& out) {
        const Token& at = r.next();
        rules::fog::FogSave s;
        if (!Codec<rules::fog::FogSave>::read(r, s)) return false;
        if (s.w < 0 || s.h < 0) return r.invalid_value(at, "a fog of no negative size");
        if (static_cast<uint64_t>(s.w) * static_cast<uint64_t>(s.h) > rules::fog::MAX_CELLS)
            return r.invalid_value(at, "a fog of at most 2^26 cells");
        s.bits.resize(rules::fog::Fog::words_for(s.w, s.h), 0);
        out.w = s.w;
        out.h = s.h;
        out.enabled = s.enabled;
        out.bits = std::move(s.bits);
        out.generation = rules::fog::FogGeneration::fresh();
        return true;
    }
};
