#include "ui/screens/cloud_view/view.hpp"

#include <ctime>

#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "core/platform/env.hpp"
#include "core/platform/write_file.hpp"
#include "services/telemetry/hub.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/reports/cloud_store/cloud_store.hpp"
#include "ui/kit/reports/cloud_store/folder.hpp"

namespace ui::cloud_view {

namespace {

using cloud::Status;
namespace api = cloud::api;

constexpr std::uint64_t SAMPLE_SYNC = 1700000000;
constexpr std::uint64_t SAMPLE_USED = 3145728;

std::string two(std::int64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); }

std::int64_t local_offset(std::uint64_t seconds) {
    const std::time_t t = std::time_t(seconds);
    std::tm tm{};
    if (!::localtime_r(&t, &tm)) return 0;
    return tm.tm_gmtoff;
}

std::string cut(const std::string& text) {
    // Whole characters only: the cut must leave valid UTF-8.
    size_t chars = 0, at = 0;
    while (at < text.size()) {
        if (chars == 200) return text.substr(0, at) + "…";
        const unsigned char c = static_cast<unsigned char>(text[at]);
        at += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        ++chars;
    }
    return text;
}

// The error's own text after its kind's prefix ("refused: " and the like).
std::string own_text(const api::CloudError& e) {
    if (const auto* c = std::get_if<api::Conflict>(&e.what)) return c->text;
    if (const auto* r = std::get_if<api::Refused>(&e.what)) return r->text;
    if (const auto* b = std::get_if<api::BadAnswer>(&e.what)) return b->text;
    return e.text();
}

std::uint64_t now_secs() {
    if (clock::fixed::FIXED.load()) return 1749988800;  // the fixed interface clock's day
    const double t = telemetry::now_secs();
    return t > 0 ? std::uint64_t(t) : 0;
}

}  // namespace

std::optional<std::string> staged() {
    if (!platform::env_text("MORVEK_SNAPSHOT")) return std::nullopt;
    return platform::env_text("MORVEK_SCENE_CLOUD");
}

std::string state_line(bool on, std::optional<Status> status, std::optional<std::uint64_t> last_sync,
                       const std::optional<api::CloudError>& error) {
    if (!on) return std::string(i18n::tr("Off"));
    if (!status) return std::string(i18n::tr("Not synced yet"));
    switch (*status) {
        case Status::NoAccount:
        case Status::Ready:
            if (last_sync) return i18n::fill(i18n::tr("Synced {time}"), {{"time", hhmm(*last_sync)}});
            return std::string(i18n::tr("Not synced yet"));
        case Status::Working: return std::string(i18n::tr("Syncing…"));
        case Status::Offline: return std::string(i18n::tr("No connection"));
        case Status::Full: return std::string(i18n::tr("The cloud is full"));
        case Status::Failed: break;
    }
    std::string_view reason;
    if (error) {
        if (error->is<api::Conflict>()) reason = "conflict";
        else if (error->is<api::NotFound>()) reason = "no such save";
        else if (error->is<api::Unauthorized>()) reason = "key not accepted";
        else if (error->is<api::Refused>()) reason = "request refused";
        else if (error->is<api::BadAnswer>()) reason = "bad server answer";
    }
    if (reason.empty()) return std::string(i18n::tr("Sync error"));
    return i18n::fill(i18n::tr("Sync error: {reason}"), {{"reason", std::string(i18n::tr(reason))}});
}

std::string space_line(bool on, std::uint64_t used_bytes) {
    if (!on) return std::string(i18n::tr("Off"));
    // Rounded to the nearest tenth: 3,355,443 bytes are 3.2.
    constexpr std::uint64_t MIB = 1048576;
    const std::uint64_t tenths = used_bytes / MIB * 10 + (used_bytes % MIB * 10 + MIB / 2) / MIB;
    const std::string used = std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
    return i18n::fill(i18n::tr("Using {used} of 20 MB"), {{"used", used}});
}

std::string failure_detail(const std::optional<api::CloudError>& error) {
    if (!error) return std::string(i18n::tr("Sync error"));
    std::string_view label;
    if (error->is<api::Conflict>()) label = "Conflict";
    else if (error->is<api::Refused>()) label = "Request refused";
    else if (error->is<api::BadAnswer>()) label = "Bad server answer";
    else if (error->is<api::NotFound>()) return std::string(i18n::tr("No such save"));
    else if (error->is<api::Unauthorized>()) return std::string(i18n::tr("Key not accepted"));
    else return std::string(i18n::tr("Sync error"));
    return std::string(i18n::tr(label)) + ": " + cut(own_text(*error));
}

std::string state_help(const std::optional<std::string>& failure) {
    const std::string fixed(i18n::tr("The cloud holds 20 MB per account: delete old saves to upload new ones."));
    if (!failure) return fixed;
    return *failure + "\n" + std::string(i18n::tr("The game does not try again by itself: press «Sync now».")) + "\n" +
           fixed;
}

std::string hhmm_at(std::uint64_t seconds, std::int64_t offset) {
    constexpr std::int64_t DAY = 86400;
    std::int64_t s = (std::int64_t(seconds % DAY) + offset % DAY) % DAY;
    if (s < 0) s += DAY;
    return two(s / 3600) + ":" + two(s / 60 % 60);
}

std::string hhmm(std::uint64_t seconds) {
    const bool utc = clock::SHOT.load() || clock::fixed::FIXED.load();
    return hhmm_at(seconds, utc ? 0 : local_offset(seconds));
}

std::optional<cloud::Shared> snapshot() {
    if (auto front = cloud_store::front()) return front->snapshot();
    return std::nullopt;
}

View view() {
    View v;
    if (auto scene = staged()) {
        v.has_account = true;
        v.on = *scene != "off";
        Status status = Status::Ready;
        std::optional<std::uint64_t> last = SAMPLE_SYNC;
        std::uint64_t used = SAMPLE_USED;
        std::optional<api::CloudError> error;
        if (*scene == "full") {
            status = Status::Full;
            used = 20971520;
        } else if (*scene == "failed") {
            status = Status::Failed;
            error = api::CloudError(
                api::Refused{"save meta: map: too long (the limit is 128 characters, this one has 131)"});
        } else if (*scene == "offline") {
            status = Status::Offline;
            last.reset();
        } else if (*scene == "working") {
            status = Status::Working;
        } else if (*scene == "link") {
            v.code = "R8TP-6JWC";
            v.code_until = now_secs() + 600;
        }
        v.state = state_line(v.on, status, last, error);
        v.space = space_line(v.on, used);
        if (status == Status::Failed) v.failure = failure_detail(error);
        return v;
    }
    v.on = cloud_store::on();
    v.has_account = cloud_store::has_account();
    const std::optional<cloud::Shared> s = snapshot();
    v.state = state_line(v.on, s ? std::optional<Status>(s->status) : std::nullopt, s ? s->last_sync : std::nullopt,
                         s ? s->error : std::nullopt);
    v.space = space_line(v.on, s ? s->used_bytes : 0);
    if (s && s->status == Status::Failed) v.failure = failure_detail(s->error);
    if (s && s->link) {
        v.code = s->link->code;
        v.code_until = s->link->expires_at;
    }
    return v;
}

void toggle() {
    const std::optional<std::filesystem::path> dir = cloud_store::cloud_dir();
    if (!dir) return;
    if (cloud_store::on()) {
        if (cloud_store::private_folder(*dir)) (void)platform::replace_file(*dir / "off", "off\n", 0600);
        return;
    }
    std::error_code ec;
    std::filesystem::remove(*dir / "off", ec);
    if (cloud_store::has_account()) cloud_store::submit(cloud::Job(cloud::Job::Sync{}), true);
    else cloud_store::submit(cloud::Job(cloud::Job::CreateAccount{}), true);
}

void sync_now() {
    if (cloud_store::on()) cloud_store::submit(cloud::Job(cloud::Job::Sync{}), true);
}

}  // namespace ui::cloud_view
