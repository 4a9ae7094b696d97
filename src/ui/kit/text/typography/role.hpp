// Text roles: what a piece of interface text is for, and so its face; the
// source game's palette for interface colours under native metrics; whether
// a text keeps the bitmap font's fixed size.
#pragma once

#include <cstdint>
#include <utility>

#include "ui/kit/text/qm_font/face.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::typography {

enum class Role : uint8_t { Body = 0, Strong = 1, Title = 2, Caption = 3, Button = 4, Search = 5 };

qm_font::Face face_of(Role role);

template <class F>
decltype(auto) with(Role role, F&& f) {
    return qm_font::with_face(face_of(role), std::forward<F>(f));
}

shell::Color color(shell::Color c);
bool fixed_size();

}  // namespace ui::typography
