#include "services/update/status.hpp"

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <system_error>

#include "core/budget/budget.hpp"
#include "core/diag/log.hpp"
#include "core/diag/thread.hpp"
#include "services/mirror/identity.hpp"
#include "services/remote_config/config.hpp"
#include "services/update/restart.hpp"

namespace update {

namespace {

std::mutex STATUS_LOCK;
Status STATUS = Idle{};
std::atomic<bool> ENABLED{false};
std::atomic<std::uint64_t> GENERATION{0};
// The running check's end.
std::shared_future<void> RUNNING;

void run_check() {
    // A build without the project's account has no feed to ask.
    if (!mirror::project_configured()) {
        diag::log("update: no check: no release feed in this build");
        set(CheckFailed{"no release feed in this build"});
        return;
    }
    const Version own = current();
    auto found = feed_from(remote_config::update_feed(), PLATFORM_ASSET, own);
    if (!found) {
        diag::log("update: no check: " + found.error());
        set(CheckFailed{found.error()});
    } else if (!*found) {
        diag::log("update: up to date (" + own.text() + ")");
        set(UpToDate{});
    } else {
        diag::log("update: " + (*found)->version.text() + " is out (this is " + own.text() + ")");
        set(Available{std::move(**found)});
    }
}

}  // namespace

void check() {
    {
        std::lock_guard g(STATUS_LOCK);
        if (std::holds_alternative<Checking>(STATUS) || std::holds_alternative<Downloading>(STATUS) ||
            std::holds_alternative<Staged>(STATUS) || std::holds_alternative<WaitingForInstall>(STATUS))
            return;
        STATUS = Checking{};
        GENERATION.fetch_add(1);
    }
    try {
        auto done = std::make_shared<std::promise<void>>();
        {
            std::lock_guard g(STATUS_LOCK);
            RUNNING = done->get_future().share();
        }
        diag::spawn("update check", [done] {
            run_check();
            done->set_value();
        }).detach();
    } catch (const std::system_error& e) {
        diag::log(std::string("update: no check: ") + e.what());
        set(CheckFailed{e.what()});
    }
}

namespace {

// While work is counted (a scripted run) the check's answer lands in the
// frame that asks next, whenever the feed answers.
void landed() {
    std::shared_future<void> running;
    {
        std::lock_guard g(STATUS_LOCK);
        running = RUNNING;
    }
    if (running.valid()) (void)budget::landed(running);
}

}  // namespace

Status status() {
    landed();
    std::lock_guard g(STATUS_LOCK);
    return STATUS;
}

std::uint64_t generation() {
    landed();
    return GENERATION.load();
}

void set(Status s) {
    std::lock_guard g(STATUS_LOCK);
    STATUS = std::move(s);
    GENERATION.fetch_add(1);
}

void pretend(Status s) { set(std::move(s)); }

bool enabled() { return ENABLED.load(); }

void set_enabled(bool on) { ENABLED.store(on); }

void poll_installer() { (void)status(); }

void request_restart() { ask_restart(); }

}  // namespace update
