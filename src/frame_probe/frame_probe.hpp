// Stand-in for frame_probe: the sharp-sampling switch is real; flush and tex_rebuilt are placeholders.
// The frame probe, as far as the foundations call it.
#pragma once

#include <utility>

namespace frame_probe {

// Writes "exit: frame probe summary" with the timing table and summary when
// profiling measured frames; writes nothing otherwise.
void flush();
// The sharp-sampling switch: MORVEK_NO_SHARP exactly "1"; read once.
bool sharp_off();
// Counts one texture rebuild of the current frame.
void tex_rebuilt();

// Runs f and adds its duration to a stage of the current frame.
template <class F>
decltype(auto) time(int stage, F&& f) {
    (void)stage;
    return std::forward<F>(f)();
}

}  // namespace frame_probe
