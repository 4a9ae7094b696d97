// Stand-in for telemetry: the panicked mark is real; no crash record is kept without telemetry.
// The crash note of a panic.
#pragma once

#include <atomic>
#include <string_view>

namespace telemetry::crash {

// Set once the process has panicked.
extern std::atomic<bool> PANICKED;

// Takes the full panic text; never panics towards the hook.
void note_panic(std::string_view text) noexcept;

// Registers the crash-capture copy and the crash note as the panic
// observer. Start-up calls it; a binary that links the crash note has it
// registered before main as well.
void observe_panics();

}  // namespace telemetry::crash
