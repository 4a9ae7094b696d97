// The performance test's window over everything: the choice, the progress
// of a run, and the results with their saving.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/local/local.hpp"
#include "ui/kit/reports/bench/bench.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::bench_view {

// The first results row shown.
inline constinit local::Local<size_t> SCROLL{[] { return size_t(0); }};

// The bar's filled fraction of the whole run.
float bar_fraction(size_t cell, size_t cells, double elapsed, bool measuring, const bench::Timing& timing);
// The seconds the settling or measuring text shows, capped at its total.
unsigned shown_seconds(double elapsed, bool measuring, const bench::Timing& timing);

void modal(bench::Host& host);

// Draws the text wrapped to the width, lines 1.3 x size apart; the y after it.
float paragraph(std::string_view text, shell::Color color, float x, float y, float width, float size);

}  // namespace ui::bench_view
