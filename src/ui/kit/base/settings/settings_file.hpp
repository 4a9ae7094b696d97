// "audio.json" in the save folder: where it lies, the one write path (an
// atomic replace under one process-wide lock, which the cloud worker's
// writes share) and the bytes held back while the saves move is busy.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/local/local.hpp"
#include "ui/kit/base/settings/settings.hpp"

namespace ui::settings {

// The newest text a write held back while the saves move was busy (or
// whose flush failed and waits for its retry).
inline constinit local::Local<std::optional<std::string>> DEFERRED{[] { return std::optional<std::string>(); }};

// A failed write is tried again after this long, and at exit.
inline constexpr std::chrono::seconds RETRY_EVERY{5};

// What stops the writes, told by the modules above that do it, each at its
// start: a performance test pauses them (its changes are not the player's
// to keep), the saves move holds them back until it is over and can be
// waited for at exit. Each is asked on the thread that writes.
struct Holder {
    bool (*busy)() = nullptr;
    // Waits up to `wait` for it to be over; true when it is.
    bool (*settle)(std::chrono::milliseconds wait) = nullptr;
};
void pause_writes_while(bool (*busy)());
void hold_writes_while(Holder holder);
// Whether writes are held back now.
bool writes_held();
// Waits up to `wait` for what holds them back, when anything does.
void settle_held(std::chrono::milliseconds wait);

// The save folder's "audio.json", looked up anew each time; none without a
// save folder.
std::optional<std::filesystem::path> settings_path();

// Puts the bytes in the file whole. A failure is logged once per distinct
// error until a write succeeds again.
Saved write_file(std::string_view bytes);

// Once per frame: writes the held-back bytes once the saves move is over. A
// failed flush keeps them and tries again RETRY_EVERY later; at exit it
// tries at once.
void flush_deferred(bool at_exit = false);

// The record as the file text gives it, bounded; none when it does not read.
std::optional<Settings> settings_from_bytes(std::string_view bytes);

// What a file that does not read whole still gives: every key that reads on
// its own is kept, each other one is named in `dropped` with why, and takes
// its default. None when the text is no JSON object at all; `why`
// then says what is wrong.
struct Salvaged {
    Settings settings;
    std::vector<std::pair<std::string, std::string>> dropped;
};
std::optional<Salvaged> salvage_settings(std::string_view bytes, std::string& why);

}  // namespace ui::settings
