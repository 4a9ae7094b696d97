// The telemetry front: one process-wide Hub that owns the telemetry folder,
// "state.json" and the outgoing queue. Every producer goes through it: it
// applies the consent rule, checks and writes records and queues them; the
// sender thread posts them. Locks: the queue lock before the state lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/base/result.hpp"
#include "core/record/record.hpp"
#include "services/telemetry/active.hpp"
#include "services/telemetry/queue.hpp"
#include "services/telemetry/state.hpp"
#include "services/wire/json.hpp"
#include "program_version.hpp"

namespace telemetry {

using state::Consent;

// The queue's byte limit: 5 MiB of items, and room besides for the largest
// crash save with its header, which could never be queued under 5 MiB.
inline constexpr std::uint64_t QUEUE_LIMIT = 5242880ull + 8388608ull + 65536ull;

// The program's version, carried by every record.
inline constexpr std::string_view VERSION = morvek::VERSION;
// The operating system, the processor and the pointer width: "linux x86_64 64".
std::string platform_text();

// Why an item was not queued.
struct Refused {
    struct NoConsent {
        bool operator==(const NoConsent&) const = default;
    };
    struct Invalid {
        std::string text;
        bool operator==(const Invalid&) const = default;
    };
    struct Queue {
        queue::PushError error;
        bool operator==(const Queue&) const = default;
    };
    struct BattleCap {
        bool operator==(const BattleCap&) const = default;
    };
    std::variant<NoConsent, Invalid, Queue, BattleCap> what;
    bool operator==(const Refused&) const = default;
    // The log lines' form: "NoConsent", "Invalid(\"...\")", "Queue(TooBig { len: 1, cap: 0 })".
    std::string debug() const;
};

template <class T>
using Queued = base::Result<T, Refused>;

// One SplitMix64 step.
std::uint64_t mix(std::uint64_t x);

class Hub {
public:
    static base::Result<std::shared_ptr<Hub>, std::string> open(const std::filesystem::path& folder,
                                                                std::uint64_t limit);

    const std::filesystem::path& folder() const { return folder_; }

    Consent consent();
    // Reads the file without the lock and writes nothing: for frequent checks
    // (the consent window asks it each frame whether its question is due).
    Consent consent_now() const;
    void set_consent(Consent c, std::string_view version);
    std::string install_id();
    std::string new_install_id();
    Queued<std::string> delete_my_data();
    Queued<bool> ping_if_due(std::uint64_t day, std::string_view game, std::string_view lang);
    Queued<base::Unit> link_out(std::string_view link, std::string_view from, std::uint64_t day);
    void remember_crash_id(std::string_view token, std::string_view id);
    std::map<std::string, std::string> crash_ids();

    // Runs a change on the state under the state lock and saves it.
    template <class F>
    auto with_state(F&& change) {
        std::lock_guard lock(state_mutex_);
        state::State s = state::load(folder_);
        if constexpr (std::is_void_v<decltype(change(s))>) {
            change(s);
            save_logged(s);
        } else {
            auto out = change(s);
            save_logged(s);
            return out;
        }
    }
    // This install's seconds past the hour for battle uploads of the slot.
    std::uint64_t battle_offset(std::uint64_t slot, std::uint64_t key);

    Queued<std::uint64_t> enqueue_bytes(std::string_view path, queue::Class klass, std::string_view body,
                                        std::optional<record::Value> header, std::optional<std::string> token,
                                        std::optional<std::string> after, std::uint64_t not_before);
    template <class R>
    Queued<std::uint64_t> enqueue_token(std::string_view path, queue::Class klass, const R& rec,
                                        std::optional<std::string> token) {
        if (auto ok = validate(rec); !ok) return base::err(Refused{Refused::Invalid{ok.error().text()}});
        return enqueue_bytes(path, klass, wire::to_json(rec), std::nullopt, std::move(token), std::nullopt, 0);
    }

    // The sender's and the battle cap's access; hold the lock while using the queue.
    std::mutex& queue_mutex() { return queue_mutex_; }
    queue::Queue& queue() { return queue_; }

    std::atomic<std::uint64_t> battles_capped{0};
    std::atomic<bool> wake{false};

private:
    Hub(std::filesystem::path folder, queue::Queue q) : folder_(std::move(folder)), queue_(std::move(q)) {}
    void save_logged(const state::State& s);

    std::filesystem::path folder_;
    std::mutex queue_mutex_;
    queue::Queue queue_;
    std::mutex state_mutex_;
};

// The shared Hub, or null before a successful start (or with telemetry off).
Hub* hub();
// Sets up telemetry for the process: the Hub, the native crash handler and
// the sender thread. Does nothing when telemetry is off.
void start(std::optional<std::filesystem::path> qm_folder);
// The context of an install just loaded or a mod switched: game id and language.
void install_loaded(bool consider_mods);
void set_context(std::string_view game, std::string_view language);
// The daily ping for the current context, when due: a yes given in the
// middle of a run need not wait for the next install load.
void ping_now();
// The game id of the last context, "qm" before one.
std::string game_id();
// Whole seconds since 1970 (0 before).
std::uint64_t now_secs();
// The source-game folder scrubbed from crash texts, when known.
std::optional<std::filesystem::path> scrub_folder();

namespace detail {
// The shared Hub, once started (a test may put in its own), and the same
// pointer for readers that take no lock.
inline std::mutex HUB_MUTEX;
inline std::shared_ptr<Hub> HUB;
inline std::atomic<Hub*> HUB_RAW{nullptr};
}  // namespace detail

}  // namespace telemetry
