// Crash capture in two halves. At the crash only "crash-pending.json" is
// written (by the panic hook here, or by the native signal handler); at the
// next start, with consent yes, `collect` turns it into a crash report with
// the crashed run's log tail, scrubbed, and leaves the question whether the
// newest save may follow.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/record/record.hpp"
#include "services/telemetry/hub.hpp"
#include "services/telemetry/native.hpp"
#include "services/telemetry/sanitize.hpp"

namespace telemetry::crash {

inline constexpr std::string_view PENDING_FILE = "crash-pending.json";
// The crashed run's last log lines, kept beside the pending file while the
// consent is still open: the next start replaces the previous log.
inline constexpr std::string_view KEPT_LOG_FILE = "crash-log.txt";

struct Pending {
    std::uint64_t at = 0;
    std::string screen;
    std::string panic_text;
    bool operator==(const Pending&) const = default;
};
inline const auto& describe(record::Of<Pending>) {
    using record::field;
    static const auto d = record::fields<Pending>("Pending", field("at", &Pending::at),
                                                  field("screen", &Pending::screen),
                                                  field("panic_text", &Pending::panic_text))
                              .object_only();
    return d;
}

struct Ask {
    std::string token;
    std::optional<std::filesystem::path> save;
    bool operator==(const Ask&) const = default;
};

// Set once the process has panicked (the native handler's flag).
inline std::atomic<bool>& PANICKED = native::PANICKED;

// Takes the full panic text; never panics towards the hook.
void note_panic(std::string_view text) noexcept;
// Registers the crash-capture copy and the crash note as the panic observer.
void observe_panics();
// The current screen's name, each frame.
void set_screen(std::string_view name);
bool is_sound_failure(std::string_view panic_text);

// The last lines of a log text, oldest first, each scrubbed and cut.
std::vector<std::string> log_tail(std::string_view log, const sanitize::Paths& paths);

std::optional<Ask> collect(Hub& hub, const std::optional<std::filesystem::path>& log, const sanitize::Paths& paths,
                           std::string_view game, const std::map<std::string, std::string>& settings,
                           const std::optional<std::filesystem::path>& newest_save);
std::optional<std::filesystem::path> newest_save(const std::filesystem::path& folder);
void collect_saves(const std::filesystem::path& folder, int depth,
                   std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>>& out,
                   const std::filesystem::path& root);

std::optional<Ask> question();
namespace detail {
// The pending question: `collect` leaves it, `answer` takes it.
inline std::mutex ASK_MUTEX;
inline std::optional<Ask> ASK;
}  // namespace detail

struct Nothing {
    bool operator==(const Nothing&) const = default;
};
struct Sent {
    std::uint64_t seq = 0;
    bool operator==(const Sent&) const = default;
};
using Answered = std::variant<Nothing, Sent, Refused>;
Answered answer(Hub& hub, bool yes);
Queued<std::uint64_t> queue_save(Hub& hub, std::string_view token, const std::filesystem::path& save);

inline constexpr std::uint64_t SAVE_CAP = 8388608;

}  // namespace telemetry::crash
