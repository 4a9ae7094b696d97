// Stand-in for ui::display: DP, SCALE, LARGE_WINDOWS, WINDOW_K and SAFE are plain statics that tests and callers set; follow_settings, the environment overrides and the safe-area estimate are placeholders.
#pragma once

namespace ui::display {

// One density point in interface pixels on a phone, 0 elsewhere. Normal play
// takes the phone form on every platform.
inline float DP = 1.0f;
// The player's interface scale, 0 for automatic.
inline float SCALE = 0.0f;
inline bool LARGE_WINDOWS = true;
// The window scale a phone layout put in force, 0 for none.
inline float WINDOW_K = 0.0f;

struct Insets {
    float left = 0, top = 0, right = 0, bottom = 0;
};
inline Insets SAFE;

inline Insets safe_area() { return SAFE; }

}  // namespace ui::display
