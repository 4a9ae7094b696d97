// The per-thread text state every text operation reads (the current face,
// the font mode, native metrics) and the switches that run a closure with one
// of them changed and put the old value back, so they nest.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "core/local/local.hpp"
#include "ui/kit/base/settings/choices.hpp"

namespace ui::qm_font {

enum class Face : uint8_t { Regular = 0, Title = 1, Label = 2, Bold = 3 };
inline constexpr int FACES = 4;

// MORVEK_FONT_MODE, trimmed: "modern" or "original", else nothing.
std::optional<FontMode> from_env();
std::optional<FontMode> parse_mode(std::string_view text);

// The TrueType slot of a face (body 0, bold 1, title 2, subtitle 3).
int font_slot(Face face);
// The install's sheets of a face; faces outside 0..3 have none.
std::optional<std::string_view> sheet_path(Face face);
std::optional<std::string_view> shadow_path(Face face);

inline constinit local::Local<bool> NATIVE_METRICS{[] { return false; }};
inline constinit local::Local<Face> FACE{[] { return Face::Regular; }};
inline constinit local::Local<FontMode> MODE{[] { return FontMode::Original; }};

namespace detail {
template <class T, class F>
decltype(auto) swapped(const local::Local<T>& slot, T value, F&& f) {
    T& ref = slot.slot();
    struct Restore {
        T& ref;
        T saved;
        ~Restore() { ref = saved; }
    } restore{ref, ref};
    ref = value;
    return std::forward<F>(f)();
}
}  // namespace detail

template <class F>
decltype(auto) with_face(Face face, F&& f) {
    return detail::swapped(FACE, face, std::forward<F>(f));
}
template <class F>
decltype(auto) with_original_face(Face face, F&& f) {
    if (MODE.slot() == FontMode::Modern) return std::forward<F>(f)();
    return with_face(face, std::forward<F>(f));
}
template <class F>
decltype(auto) with_legacy_metrics(F&& f) {
    return detail::swapped(NATIVE_METRICS, false, std::forward<F>(f));
}
template <class F>
decltype(auto) with_native_metrics(F&& f) {
    return detail::swapped(NATIVE_METRICS, true, std::forward<F>(f));
}
template <class F>
decltype(auto) legacy_metrics_if(bool flag, F&& f) {
    if (flag) return with_legacy_metrics(std::forward<F>(f));
    return std::forward<F>(f)();
}
template <class F>
decltype(auto) with_mode(FontMode mode, F&& f) {
    return detail::swapped(MODE, mode, std::forward<F>(f));
}

}  // namespace ui::qm_font
