// The holiday look's files and the Christmas mod, brought in on worker
// threads so the title screen never waits: a switch run makes sure the mod
// is installed and current, and a files job fetches the look's own files
// once per launch.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/base/result.hpp"
#include "core/diag/thread.hpp"
#include "services/hub/holiday.hpp"
#include "ui/kit/base/holiday_signal/landed.hpp"
#include "core/local/local.hpp"

namespace ui::holiday_start {

struct Start {
    std::string mod;
    bool installed_now = false;
    bool updated = false;
    bool check_waiting = false;
    bool operator==(const Start&) const = default;
};

// The files job: not started, running (its thread and the result to come), done.
struct NotStarted {};
struct Running {
    std::shared_ptr<diag::Thread> thread;
    std::shared_future<base::Result<size_t, std::string>> result;
};
struct Done {};
using Files = std::variant<NotStarted, Running, Done>;

inline constinit local::Local<Files> FILES{[] { return Files(NotStarted{}); }};
// Held around every install of the look's files, by both threads.
extern std::mutex FILES_LOCK;
inline std::atomic<bool> START_RUNNING{false};

// The switch run over a hub (the "holiday-switch" thread's body).
base::Result<Start, std::string> run_with(hub::Hub& hub, bool wanted, const std::optional<std::string>& running_mod);
base::Result<Start, std::string> run(const std::filesystem::path& hub_dir, bool wanted,
                                     const std::optional<std::string>& running_mod);

void files_tick(bool offer_due, bool allowed);
// With the hub to use; none takes the hub's folder.
Files start_files(const hub::HolidayRef& entry, std::shared_ptr<hub::Hub> hub = nullptr);
base::Result<size_t, std::string> install_files(hub::Hub& hub, const hub::HolidayRef& entry);
bool files_busy();
// The title loader's label, untranslated.
std::optional<std::string_view> loader_label();
// "unix " and the whole seconds since 1970, or "?".
std::string dated(std::optional<int64_t> seconds);

}  // namespace ui::holiday_start
