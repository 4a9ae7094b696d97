#include "ui/kit/reports/cloud_store/cloud_store.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "services/cloud/account.hpp"
#include "services/cloud/http.hpp"
#include "core/diag/log.hpp"
#include "core/diag/thread.hpp"
#include "services/remote_config/config.hpp"
#include "game/rules/save/codec.hpp"

namespace ui::cloud_store {

namespace {

std::atomic<bool> STARTING{false};
// The start thread has ended, with a front or without one.
std::atomic<bool> STARTED{false};

bool set(const char* name) { return std::getenv(name) != nullptr; }

// The body of "morvek-cloud-start": without a data folder or an address
// nothing starts and the queued jobs stay.
void start_worker() {
    struct Done {
        ~Done() { STARTED.store(true); }
    } done;
    auto dir = cloud_dir();
    if (!dir) return;
    const auto bases = remote_config::api();
    if (bases.empty()) return;
    // A sync is stamped by the clock saves are: a scripted run's repeats.
    cloud::Env env = cloud::Env::system();
    env.unix_now = [] { return std::int64_t(rules::save::now_seconds()); };
    cloud::Cloud made = cloud::Cloud::start(std::make_unique<Store>(), cloud::http::platform_net(), bases.front(), *dir,
                                            std::move(env));
    Waiting& q = QUEUE();
    std::lock_guard g(q.lock);
    if (!q.cloud) q.cloud = std::move(made);
    while (!q.jobs.empty()) {
        q.cloud->request(std::move(q.jobs.front()));
        q.jobs.pop_front();
    }
}

}  // namespace

Waiting& QUEUE() {
    static Waiting w;
    return w;
}

bool has_account() {
    auto dir = cloud_dir();
    return dir && cloud::account::load_key(*dir).has_value();
}

bool on() {
    if (!has_account()) return false;
    struct stat st {};
    return ::lstat((*cloud_dir() / "off").c_str(), &st) != 0;
}

bool active() {
    if (set("MORVEK_SNAPSHOT") || set("MORVEK_SCENE")) return false;
    return remote_config::cloud_allowed();
}


void submit(cloud::Job job, bool by_player) {
    detail::SUBMITTED.fetch_add(1);
    if (!active()) return;
    const bool account_job = job.is<cloud::Job::CreateAccount>() || job.is<cloud::Job::Link>() ||
                             job.is<cloud::Job::Redeem>();
    if (!account_job && !on()) return;
    {
        Waiting& q = QUEUE();
        std::lock_guard g(q.lock);
        if (q.cloud) {
            if (by_player) q.cloud->request_by_player(std::move(job));
            else q.cloud->request(std::move(job));
            return;
        }
        q.jobs.push_back(std::move(job));
    }
    if (!active() || STARTING.exchange(true)) return;
    try {
        diag::spawn("morvek-cloud-start", start_worker).detach();
    } catch (const std::system_error& e) {
        diag::log(std::string("cloud: the worker does not start: ") + e.what());
        STARTED.store(true);
    }
}

std::pair<std::uint8_t, std::uint8_t> mark_of(std::string_view path) {
    if (set("MORVEK_SNAPSHOT")) {
        const char* scene = std::getenv("MORVEK_SCENE_CLOUD");
        if (scene && std::string_view(scene) == "saves") {
            const auto slash = path.find_last_of('/');
            const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
            const std::uint8_t mark = name.starts_with("cloud")   ? 0
                                      : name.starts_with("wait")  ? 1
                                      : name.starts_with("local") ? 2
                                                                  : 3;
            return {mark, static_cast<std::uint8_t>(cloud::Status::Working)};
        }
    }
    auto cloud = front();
    if (!cloud) return {3, 0};
    auto [mark, status] = cloud->mark_of(path);
    return {mark, static_cast<std::uint8_t>(status)};
}

std::optional<cloud::Cloud> front() {
    Waiting& q = QUEUE();
    std::lock_guard g(q.lock);
    return q.cloud;
}

void send_due_retry() {
    if (auto cloud = front()) cloud->send_due_retry();
}

bool finish(std::chrono::milliseconds limit) {
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + limit;
    // Jobs queued just before the exit would be lost if the exit did not
    // wait for the worker that is about to take them.
    auto cloud = front();
    while (!cloud && STARTING.load() && !STARTED.load() && Clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        cloud = front();
    }
    if (!cloud) return !STARTING.load() || STARTED.load();
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    return cloud->finish(std::max(left, std::chrono::milliseconds(0)));
}

}  // namespace ui::cloud_store
