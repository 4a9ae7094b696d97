// The unattended performance test: "bench-autorun.txt" in the data folder
// starts a run once the install is loaded and the main menu is idle; the
// outcome is left in "bench-autorun.finished" or "bench-autorun.error".
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/lab/flags.hpp"
#include "core/local/local.hpp"
#include "ui/kit/reports/bench/bench.hpp"

namespace ui::bench_autorun {

inline constinit local::Local<bool> CONSUMED{[] { return false; }};
inline constinit local::Local<bool> WAIT_LOGGED{[] { return false; }};
inline constinit local::Local<bool> ACTIVE{[] { return false; }};

struct Trigger {
    bool all = false;
    bool pan = false;
    bool profile = false;
    std::optional<std::string> map;
    lab::Flags lab;
};
// The trigger's text; a fault is said as the part after "the trigger file: ".
std::variant<Trigger, std::string> parse(std::string_view text);
// Reads at most 1 MiB of a regular file without blocking on it.
std::variant<std::string, std::string> read_trigger(const std::filesystem::path& path);

// What the frame tells of the application.
struct Seen {
    std::optional<std::filesystem::path> folder;
    bool install = false;
    // The main menu with no dialog, notice, other window or block.
    bool idle_menu = false;
};
void tick(bench::Host& host, const Seen& seen);
void start_from(bench::Host& host, const std::filesystem::path& folder, const std::filesystem::path& trigger);
void finished(const std::optional<std::filesystem::path>& folder, const std::string& outcome, bool error);
void refuse(const std::filesystem::path& folder, const std::string& text);
void write(const std::filesystem::path& folder, std::string_view name, const std::string& text);

}  // namespace ui::bench_autorun
