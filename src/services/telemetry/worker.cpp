#include "services/telemetry/worker.hpp"

#include <algorithm>

#include "core/budget/budget.hpp"
#include "core/diag/log.hpp"
#include "core/digest/fnv1a.hpp"
#include "services/mirror/pauses.hpp"
#include "services/remote_config/config.hpp"
#include "services/server_status/status.hpp"
#include "services/wire/ack.hpp"
#include "services/wire/frame.hpp"

namespace telemetry::worker {

namespace {

constexpr std::uint64_t LAST_TIME = 4102444800ull;

struct Chosen {
    queue::Meta meta;
    std::string body;
};

}  // namespace

std::vector<std::string> bases() { return remote_config::api(); }

std::uint64_t retry_wait(Hub& hub, std::uint32_t tries) {
    const std::uint64_t base = 60ull << std::min<std::uint32_t>(tries, 8);
    const std::uint64_t h = digest::fnv1a(hub.install_id());
    const std::uint64_t j = mix(mix(tries) ^ h ^ 0x5245545259000000ull);
    return base - base / 4 + (j % ((base / 2) | 1));
}

Outcome step(Hub& hub, transport::Transport& t, const std::vector<std::string>& bases, std::uint64_t now) {
    const bool yes = hub.consent() == Consent::Yes;
    Chosen chosen;
    {
        std::lock_guard lock(hub.queue_mutex());
        const auto ids = hub.crash_ids();
        bool any = false;
        std::uint64_t soonest = UINT64_MAX;
        const queue::Meta* pick = nullptr;
        for (const auto& item : hub.queue().items()) {
            const auto& m = item.meta;
            if (m.klass == queue::Class::Consent && !yes) continue;
            if (m.after && !ids.contains(*m.after)) continue;
            any = true;
            if (m.not_before <= now) {
                pick = &m;
                break;
            }
            soonest = std::min(soonest, m.not_before - now);
        }
        if (!pick) return any ? Outcome{Wait{soonest}} : Outcome{Idle{}};
        chosen.meta = *pick;
        auto body = hub.queue().body(pick->seq);
        if (!body) {
            diag::log("telemetry: item " + std::to_string(chosen.meta.seq) +
                      " is unreadable, dropped: " + body.error());
            hub.queue().remove(chosen.meta.seq);
            return Progress{};
        }
        chosen.body = std::move(body).value();
        if (chosen.meta.after) {
            if (chosen.meta.header && chosen.meta.header->is_object()) {
                auto it = ids.find(*chosen.meta.after);
                record::Object o = chosen.meta.header->as_object();
                o["crash_id"] = record::Value(it == ids.end() ? std::string() : it->second);
                chosen.meta.header = record::Value(std::move(o));
            }
        }
    }
    const queue::Meta& m = chosen.meta;
    // Only the analytics paths are posted, whatever an item file says.
    if (!queue::known_path(m.path)) {
        std::lock_guard lock(hub.queue_mutex());
        hub.queue().remove(m.seq);
        return Progress{};
    }
    const std::string* base = nullptr;
    for (const auto& b : bases)
        if (!mirror::paused(b)) {
            base = &b;
            break;
        }
    if (!base) return NoServer{};
    const std::string url = *base + m.path;
    std::string bytes;
    if (m.header) {
        auto framed = wire::frame::encode_json(record::to_text(*m.header), chosen.body);
        if (!framed) {
            diag::log("telemetry: item " + std::to_string(m.seq) +
                      " does not frame, dropped: " + framed.error().text());
            std::lock_guard lock(hub.queue_mutex());
            hub.queue().remove(m.seq);
            return Progress{};
        }
        bytes = std::move(framed).value();
    } else {
        bytes = std::move(chosen.body);
    }
    auto answer = t.post(url, bytes, 30);
    const bool failed = !answer || answer->status >= 500;
    server_status::note(failed ? server_status::OFFLINE : server_status::ONLINE);
    std::lock_guard lock(hub.queue_mutex());
    const auto later = [&](std::uint64_t delay) {
        const std::uint64_t at = now > LAST_TIME - std::min(delay, LAST_TIME) ? LAST_TIME : now + delay;
        (void)hub.queue().reschedule(m.seq, m.tries + 1, at);
        return Outcome{Wait{delay}};
    };
    if (!answer) {
        mirror::note_failure(*base, answer.error(), std::nullopt);
        return later(retry_wait(hub, m.tries));
    }
    const std::uint16_t status = answer->status;
    if (status >= 200 && status <= 299) {
        mirror::answered(*base);
        if (m.token && answer->body.size() <= 65536) {
            if (auto ack = wire::read<wire::Ack>(answer->body); ack && ack->id)
                hub.remember_crash_id(*m.token, *ack->id);
        }
        hub.queue().remove(m.seq);
        return Progress{};
    }
    if (status >= 500 || status == 408 || status == 429) {
        diag::log("telemetry: " + url + ": HTTP " + std::to_string(status) + ", retried later");
        if (status == 503 || status == 429) mirror::throttled(*base, answer->retry_after);
        std::uint64_t delay = retry_wait(hub, m.tries);
        if (answer->retry_after && *answer->retry_after > delay) delay = *answer->retry_after;
        return later(delay);
    }
    diag::log("telemetry: " + url + ": HTTP " + std::to_string(status) + " refused the item, dropped");
    hub.queue().remove(m.seq);
    return Progress{};
}

std::uint64_t wait_for(const Outcome& o) {
    if (std::holds_alternative<Progress>(o)) return 0;
    if (std::holds_alternative<Idle>(o)) return 300;
    if (const auto* w = std::get_if<Wait>(&o)) return std::clamp<std::uint64_t>(w->secs, 1, 300);
    return 30;
}

bool wait(Hub& hub, std::uint64_t n, const std::function<void()>& sleep) {
    for (std::uint64_t i = 0; i < n; ++i) {
        if (hub.wake.exchange(false, std::memory_order_acq_rel)) return true;
        sleep();
    }
    return false;
}

void run(Hub& hub, transport::Transport& t, const std::function<std::vector<std::string>()>& bases,
         const std::function<std::uint64_t()>& clock) {
    // Waits and retries count the interface's seconds under the fixed clock.
    const auto second = [] { budget::sleep_for(std::chrono::seconds(1)); };
    for (;;) {
        if (!remote_config::telemetry_allowed()) {
            wait(hub, 60, second);
            continue;
        }
        const Outcome o = step(hub, t, bases(), clock());
        wait(hub, wait_for(o), second);
    }
}

}  // namespace telemetry::worker
