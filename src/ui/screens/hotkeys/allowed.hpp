// Which global keys may act: the rule the frame and the key help share.
#pragma once

#include <cstdint>

namespace ui::hotkeys {

// The kinds of global key.
enum Kind : uint8_t { HELP = 0, QUICK_SAVE = 1, QUICK_LOAD = 2, LATEST_AUTOSAVE = 3, LANGUAGE = 4 };

// Never while a benchmark runs or the keyboard or a modal window is taken
// (flag bits 0 and 8); in the tools (context 12) only the language key; a
// quick save also needs a game at rest (bit 16 set, bits 24 and 32 clear)
// on a screen of play (contexts 2, 3, 4, 6, 7 and 8).
bool allowed(uint8_t context, uint8_t kind, uint64_t flags, bool bench_running);

}  // namespace ui::hotkeys
