#include "ui/kit/reports/saves_move/saves_move.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "core/diag/log.hpp"
#include "services/hub/local_dir.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "game/rules/save/folders.hpp"
#include "core/search/unicode.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/kit/base/settings/settings_file.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/controls/modal_chrome/chrome.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/controls/widgets/fields.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/controls/widgets/marble.hpp"

namespace ui::saves_move {

namespace {

std::string title() { return std::string(i18n::tr("Saves from an older release")); }

bool origin_of(const State& s) {
    return std::visit(
        [](const auto& v) {
            if constexpr (requires { v.origin; }) return v.origin;
            else return false;
        },
        s);
}

std::optional<transfer::Places> places() {
    const std::optional<std::filesystem::path> root = rules::save::default_dir();
    const std::optional<std::filesystem::path> games = rules::save::games_dir();
    if (!root || !games) return std::nullopt;
    return transfer::Places{*root, *games, rules::save::install_dir(), hub::local_dir(), settings::settings_path()};
}

// A marble button of the offer; true when clicked.
bool offer_button(shell::Rect r, std::string_view label, float k, float p) {
    const bool phone = modal_chrome::phone();
    const uint32_t st = widgets::BLOCKED.slot() ? 0 : widgets::button_state(r, true);
    // Held draws the pressed look only.
    widgets::marble_frame(r, true, st & widgets::HELD_DOWN, false);
    const float size = phone ? 14 * k * p : 14 * k * std::max(display::TEXT_SIZE, 1.0f);
    qm_font::legacy_metrics_if(phone, [&] {
        const std::string text = widgets::ellipsize(label, r.w - 8 * k, size);
        widgets::shadow_text(text, {1, 0.98f, 0.94f, 1}, r.x + (r.w - widgets::measure(text, size).width) / 2,
                             r.y + r.h / 2 + 0.36f * size, size);
        return 0;
    });
    if (!(st & widgets::CLICKED)) return false;
    audio::cue(audio::CLICK);
    return true;
}

// The offer's frame; the next state.
State offer_frame(Offer o) {
    const float k = chrome::k(), p = modal_chrome::phone_factor();
    const float h = modal_chrome::phone() ? 44 * display::DP : 28 * k;
    std::vector<std::string> lines{std::string(
        i18n::tr("In version 1.5.0 Morvek keeps its files in the app's folder. To move the saves, maps and mods, pick "
                 "the Morvek folder in the device storage."))};
    if (o.message) lines.push_back(*o.message);
    // The typed path's line, on a desktop, where a phone opens its picker.
    const bool typed = !modal_chrome::phone();
    if (typed) lines.emplace_back();
    // Room for the two buttons, and on a desktop for the field above them.
    const int pad = std::max(int(std::ceil((2 * h - 22 * k * p) / (20 * k * p))), 0) + (typed ? 3 : 0);
    for (int i = 0; i < pad; ++i) lines.emplace_back("\u200b");
    const modal_chrome::Frame f = modal_chrome::frame_bar(title(), lines, false, false, 0);
    const shell::Rect c = f.content;
    if (typed) {
        const shell::Rect field = modal_chrome::field_at(c, f.first_line[lines.size() - 1 - size_t(pad)]);
        widgets::text_field_sized("saves_move:path", o.path, false, field, field.h * 0.6f);
    }
    const float bw = c.w - 48 * k * p, bx = c.x + 24 * k * p;
    const float not_now_y = c.y + c.h - 14 * k * p - h;
    const bool pick = offer_button({bx, not_now_y - 12 * k * p - h, bw, h}, i18n::tr("Pick the Morvek folder"), k, p);
    const bool later = offer_button({bx, not_now_y, bw, h}, i18n::tr("Not now"), k, p);
    if (later || f.closed) return Closed{};
    if (!pick) return o;
    const std::string picked(search::unicode::trim(o.path));
    if (auto why = transfer::refuse(picked)) {
        o.message = *why;
        return o;
    }
    const std::optional<transfer::Places> to = places();
    if (!to) {
        o.message = std::string(i18n::tr("The folder cannot be read."));
        return o;
    }
    if (auto why = start(o.origin, std::filesystem::path(picked), *to)) {
        o.message = *why;
        return o;
    }
    return Closed{};
}

}  // namespace

Count copy_fake(std::string_view v) {
    if (v == "copying") return {0, 0, 0};
    constexpr std::string_view head = "copying:";
    if (!v.starts_with(head)) return {};
    std::string_view n = v.substr(head.size());
    if (n.starts_with('+')) n.remove_prefix(1);
    if (n.empty()) return {};
    uint64_t value = 0;
    for (char c : n) {
        if (c < '0' || c > '9') return {};
        if (__builtin_mul_overflow(value, 10u, &value) || __builtin_add_overflow(value, uint64_t(c - '0'), &value))
            return {};
    }
    return {1, 100, std::min<uint64_t>(value, 100)};
}

namespace {

std::optional<std::string> scene() {
    if (!std::getenv("MORVEK_SNAPSHOT")) return std::nullopt;
    const char* v = std::getenv("MORVEK_SCENE_SAVES_MOVE");
    if (!v) return std::nullopt;
    return std::string(v);
}

}  // namespace

void offer_if_due(bool install_known) {
    if (SHOWN.slot() || open()) return;
    const std::optional<std::string> v = scene();
    if (!v) return;
    if (install_known && copy_fake(*v).kind == 2) {
        SHOWN.slot() = true;
        STATE.slot() = Offer{true, std::nullopt, {}};
    }
}

void open_from_settings() {
    if (!open()) STATE.slot() = Offer{false, std::nullopt, {}};
}

std::optional<std::string> start(bool origin, const std::filesystem::path& old, transfer::Places to) {
    auto job = std::make_shared<Job>();
    try {
        job->thread = diag::spawn("saves-move", [job_ptr = job.get(), old, to = std::move(to)] {
            // Raised however the worker ends, a panic too; the outcome is
            // set before it, and the main thread reads the flag first.
            struct Done {
                std::atomic<bool>& flag;
                ~Done() { flag.store(true, std::memory_order_release); }
            } done{job_ptr->finished};
            job_ptr->outcome = transfer::move_old_release(old, to, job_ptr->progress);
        });
    } catch (const std::system_error& e) {
        return i18n::fill(i18n::tr("The folder cannot be read."), {}) + " " + e.what();
    }
    SINCE.slot() = clock::now();
    STATE.slot() = Reading{origin, std::move(job)};
    return std::nullopt;
}

std::string result_text(const transfer::OldRelease& r) {
    std::vector<std::string> s;
    const auto say = [&](std::string_view text, uint32_t n) {
        s.push_back(i18n::fill(i18n::tr(text), {{"n", std::to_string(n)}}));
    };
    if (r.moved) say("Saves moved: {n}.", r.moved);
    if (r.present) say("Saves already in this game: {n}.", r.present);
    if (r.other) say("Saves of other maps and mods, they show when their game is played: {n}.", r.other);
    if (s.empty()) s.push_back(std::string(i18n::tr("No saves of this game were found in the folder.")));
    if (r.maps_and_mods) say("Maps and mods: {n}.", *r.maps_and_mods);
    if (r.settings_kept) s.push_back(std::string(i18n::tr("Settings were not replaced: they are already there.")));
    std::string out;
    for (const std::string& x : s) out += (out.empty() ? "" : " ") + x;
    return out;
}

void tick() {
    State& s = STATE.slot();
    if (!busy(s)) return;
    const bool origin = origin_of(s);
    std::shared_ptr<Job> job = std::visit(
        [](auto& v) -> std::shared_ptr<Job> {
            if constexpr (requires { v.job; }) return v.job;
            else return nullptr;
        },
        s);
    if (!job) return;
    if (!job->finished.load(std::memory_order_acquire)) {
        const uint8_t phase = job->progress.phase.load();
        if (phase == transfer::Progress::Copying && !std::holds_alternative<Running>(s))
            s = Copying{origin, {1, job->progress.total.load(), job->progress.done.load()}, job};
        else if (phase == transfer::Progress::Finishing) s = Running{origin, job};
        return;
    }
    const bool whole = job->thread.join();
    if (!whole || !job->outcome) {
        diag::log("saves move: the import ended without a result");
        s = Offer{origin, std::string(i18n::tr("The folder cannot be read.")), {}};
        return;
    }
    if (!*job->outcome) {
        s = Offer{origin, job->outcome->error(), {}};
        return;
    }
    FINISHED.slot() = true;
    s = Result{origin, result_text(**job->outcome)};
}

void moving_window(const Count& count) {
    std::vector<std::string> lines{std::string(i18n::tr("Moving the saves, maps and mods…"))};
    const bool counted = count.kind == 1;
    if (counted) {
        lines.push_back(i18n::fill(i18n::tr("{done} of {total} files"),
                                   {{"done", std::to_string(count.done)}, {"total", std::to_string(count.total)}}));
    } else {
        const int dots = int(std::fmod(std::floor(2 * std::max(clock::now() - SINCE.slot(), 0.0)), 3.0)) + 1;
        std::string d;
        for (int i = 0; i < dots; ++i) d += "…";
        lines.push_back(d);
    }
    const float fraction = count.total == 0 ? 1.0f : std::min(float(count.done) / float(count.total), 1.0f);
    const modal_chrome::Frame f =
        modal_chrome::frame_bar(i18n::tr("Moving the saves"), lines, counted, false, fraction);
    if (counted && f.bar) modal_chrome::progress_bar(*f.bar, fraction);
}

void modal() {
    State s = std::move(STATE.slot());
    STATE.slot() = Closed{};
    if (std::holds_alternative<Closed>(s)) {
        if (const std::optional<std::string> v = scene()) {
            if (const Count c = copy_fake(*v); c.kind != 2) moving_window(c);
        }
    } else if (auto* o = std::get_if<Offer>(&s)) {
        State next = offer_frame(std::move(*o));
        // A started worker put its state in the slot already.
        if (std::holds_alternative<Closed>(STATE.slot())) STATE.slot() = std::move(next);
        return;
    } else if (auto* c = std::get_if<Copying>(&s)) {
        moving_window(c->count);
    } else if (std::holds_alternative<Running>(s)) {
        moving_window({0, 0, 0});
    } else if (auto* r = std::get_if<Result>(&s)) {
        if (modal_chrome::notice_window(title(), {r->text})) return;
    }
    STATE.slot() = std::move(s);
}

bool settle(std::chrono::milliseconds wait) {
    const auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
        tick();
        if (!busy()) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void hook_settings() {
    settings::hold_writes_while({[] { return busy(); }, settle});
}

}  // namespace ui::saves_move
