#include <algorithm>
#include <cmath>
#include <deque>

#include "core/budget/budget.hpp"
#include "core/diag/log.hpp"
#include "core/diag/secret.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/recording/drive.hpp"
#include "game/rules/recording/replay_ref.hpp"
#include "game/rules/recording/session.hpp"
#include "game/rules/save/folders.hpp"
#include "ui/screens/battle_view/battle_view.hpp"
#include "ui/kit/controls/dialogs/dialog.hpp"
#include "ui/map/story/story.hpp"
#include "ui/screens/watch/watch.hpp"
#include "ui/map/world_view/map_view.hpp"
#include "ui/map/world_view/events.hpp"

namespace ui::watch {

namespace {


// The wall time is checked between slices of the frame's budget.
constexpr float SLICE = 0.25f;

}  // namespace

// The log's escaping, without its quotes: the drift text adds its own.
std::string escaped(std::string_view text) {
    const std::string e = diag::escaped(text);
    return e.substr(1, e.size() - 2);
}

std::string shown_text(std::string_view text, size_t max) {
    std::string out;
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto u = static_cast<unsigned char>(text[i]);
        if (u < 0x20 || u == 0x7f) continue;
        // Counted by scalar values: continuation bytes ride along.
        if ((u & 0xC0) != 0x80) {
            if (chars == max) break;
            ++chars;
        }
        out += text[i];
    }
    return out;
}

std::string place_text(const rw::Place& p) {
    return "Place { seg: " + std::to_string(p.seg) + ", index: " + std::to_string(p.index) + " }";
}

std::string drift_text(const rw::Drift& d) {
    return "Drift { day: " + std::to_string(d.day) + ", version: " + "\"" + escaped(d.version) + "\"" +
           ", at: " + place_text(d.at) + ", reason: " + "\"" + escaped(d.reason) + "\" }";
}

std::string dialog_text(const dialog::Dialog& d) {
    std::string lines;
    for (const std::string& l : d.lines) {
        if (!lines.empty()) lines += ' ';
        lines += l;
    }
    if (d.title.empty()) return lines;
    return lines.empty() ? d.title : d.title + ": " + lines;
}

float toast_life(uint32_t factor) { return std::max(2.0f / float(std::max<uint32_t>(factor, 1)), 0.6f); }

WatchView::WatchView(rw::ReplayPlayer p) : player(std::move(p)), map_view(std::make_unique<world_view::MapView>()) {}

WatchView::~WatchView() {
    battle_view.reset();
    rules::battle::set_patch_globals(saved_patch);
}

base::Result<std::shared_ptr<WatchView>, std::string> WatchView::open(
    const std::filesystem::path& path, std::shared_ptr<const rules::content::Content> content,
    std::optional<std::filesystem::path> install, std::optional<std::string> map, std::optional<Screen> back,
    std::optional<rules::recording::snapshot::Package> package) {
    auto player =
        rw::ReplayPlayer::open(path, std::move(content), std::move(install), std::move(map), std::move(package));
    if (!player) return base::err(std::move(player).error());
    return with_player(std::move(player).value(), std::move(back));
}

base::Result<std::shared_ptr<WatchView>, std::string> WatchView::with_player(rw::ReplayPlayer player,
                                                                             std::optional<Screen> back) {
    // The view keeps the patch globals and the read-only hook from here on.
    if (const std::string& why = player.read_stop(); !why.empty())
        diag::log("replay read up to byte " + std::to_string(player.read_end()) +
                  ", what follows is damaged: " + escaped(why));
    auto view = std::make_shared<WatchView>(std::move(player));
    view->player.heal = true;
    if (auto d = view->player.begin_seek_place(rw::Place{0, 0})) return base::err(drift_text(*d));
    view->back = std::move(back);
    view->state = view->player.player.game ? WatchState::Running : WatchState::Ended;
    return view;
}

std::pair<uint64_t, uint64_t> WatchView::days() const { return {player.first_day(), player.last_day()}; }

uint64_t WatchView::current_day() const {
    if (!player.player.game) return player.first_day();
    return rules::recording::session::day_index(*player.player.game);
}

void WatchView::tick(float dt) {
    const auto& healed = player.healed();
    for (; healed_logged < healed.size(); ++healed_logged) {
        const rw::Drift& d = healed[healed_logged];
        diag::log("replay healed at " + place_text(d.at) + ", day " + std::to_string(d.day) + ": " + escaped(d.reason));
    }
    for (Toast& t : toasts) t.life -= dt;
    std::erase_if(toasts, [](const Toast& t) { return t.life <= 0; });
    switch (state) {
        case WatchState::Running:
            if (playing) pump(dt * float(factor()));
            break;
        case WatchState::Seeking: pump(dt * SEEK_FACTOR); break;
        case WatchState::BattleCountdown:
            countdown -= dt;
            if (countdown <= 0) choose(factor() > 3);
            break;
        default: break;
    }
}

void WatchView::pump(float budget) {
    // Slices so that a long seek gives the frame back after its wall time;
    // under the fixed clock the frame's play time alone bounds it.
    budget::Allowance wall(PUMP_WALL_MS, budget::Allowance::ALL);
    std::optional<rw::StepResult> result;
    while (budget > 0) {
        float slice = std::min(budget, SLICE);
        budget -= slice;
        rw::StepResult r = player.pump(true, slice);
        const auto* s = std::get_if<rw::Stepped>(&r);
        const bool spent = s && *s == rw::Stepped::BudgetSpent;
        result = std::move(r);
        // Anything else, or budget left in the slice: a seek reached its target.
        if (!spent || slice > 0) break;
        if (!wall.more()) break;
    }
    if (result) {
        if (const auto* d = std::get_if<rw::Drift>(&*result)) {
            stop_at_drift(*d);
        } else {
            switch (std::get<rw::Stepped>(*result)) {
                case rw::Stepped::BattleReady:
                    pending_battle = std::exchange(player.view_battle, std::nullopt);
                    state = WatchState::BattleCountdown;
                    countdown = COUNTDOWN;
                    break;
                case rw::Stepped::Ended:
                    playing = false;
                    state = WatchState::Ended;
                    break;
                default:
                    if (state == WatchState::Seeking && std::holds_alternative<std::monostate>(player.seek()))
                        state = WatchState::Running;
                    break;
            }
        }
    }
    if (!player.player.game) return;
    const rules::playthrough::Game& g = *player.player.game;
    std::vector<rules::playthrough::Event> events = std::exchange(player.player.shown, {});
    const float life = toast_life(factor());
    for (const rules::playthrough::Event& e : events) {
        if (const auto* script = std::get_if<rules::playthrough::ScriptEvent>(&e)) {
            // Collected, never opened: playback shows no windows.
            std::deque<dialog::Dialog> queue;
            story::show(g, script->outcome, queue);
            for (const dialog::Dialog& d : queue)
                if (std::string t = dialog_text(d); !t.empty()) toasts.push_back({std::move(t), life});
        } else if (auto t = world_view::describe(e, g)) {
            toasts.push_back({std::move(*t), life});
        }
    }
}

void WatchView::give_back(battle_view::BattleView view) {
    auto [b, left] = std::move(view).take_replay();
    if (auto d = player.return_battle(std::move(b), left)) return stop_at_drift(*d);
    state = WatchState::Running;
}

void WatchView::choose(bool skip) {
    if (!pending_battle) return;
    rules::battle::Battle b = std::move(*std::exchange(pending_battle, std::nullopt));
    std::vector<battle_view::RecordedAct> acts = player.take_battle_actions();
    if (skip) {
        if (auto d = player.return_battle(std::move(b), acts)) return stop_at_drift(*d);
        state = WatchState::Running;
        return;
    }
    battle_view =
        std::make_unique<battle_view::BattleView>(battle_view::BattleView::replay(std::move(b), std::move(acts)));
    battle_paused = false;
    state = WatchState::BattleShown;
}

void WatchView::begin_seek_or_stay() {
    toasts.clear();
    drift.reset();
    state = std::holds_alternative<std::monostate>(player.seek()) ? WatchState::Running : WatchState::Seeking;
}

void WatchView::seek_day(uint64_t day) {
    if (auto d = player.begin_seek_day(day)) return stop_at_drift(*d);
    begin_seek_or_stay();
}

void WatchView::seek_place(rw::Place place) {
    if (auto d = player.begin_seek_place(place)) return stop_at_drift(*d);
    begin_seek_or_stay();
}

void WatchView::stop_at_drift(rw::Drift d) {
    diag::log("replay drift at " + place_text(d.at) + ", day " + std::to_string(d.day) + ": " + escaped(d.reason));
    playing = false;
    drift = std::move(d);
    state = WatchState::Drifted;
}

base::Result<Screen, std::string> open_record(const rules::playthrough::Game& game, const Screen& back) {
    if (!rules::recording::session::driving()) return base::err(std::string("this game keeps no record"));
    const auto games = rules::save::games_dir();
    if (!games) return base::err(std::string("no saves folder"));
    const auto ref = rules::recording::session::current_save_point();
    if (!ref) return base::err(std::string("this game keeps no record"));
    // Only a replay's own name, and only in the replays folder.
    const std::string name = std::filesystem::path(ref->file).filename().string();
    if (name != ref->file || !rules::recording::file::replay_name_ok(name))
        return base::err("not a replay file name: " + escaped(shown_text(ref->file, 80)));
    const auto path = rules::recording::session::replays_dir(*games) / name;
    std::optional<std::string> map;
    if (game.map_bytes && *game.map_bytes) map = std::string((*game.map_bytes)->begin(), (*game.map_bytes)->end());
    // A package game's keyframes are rebuilt around the package it plays.
    auto view = WatchView::open(path, game.content, rules::save::install_dir(), std::move(map), back,
                                rules::recording::snapshot::package_of(game));
    if (!view) return base::err(std::move(view).error());
    return Screen(screen::Watch{std::move(view).value()});
}

std::optional<Screen> open_record_or_say(const rules::playthrough::Game& game, const Screen& back,
                                         std::deque<dialog::Dialog>& dialogs) {
    auto watching = open_record(game, back);
    if (watching) return std::move(watching).value();
    diag::log("watch: cannot open the record: " + watching.error());
    dialog::Dialog d = dialog::Dialog::create(std::string(i18n::tr("Watch the record")));
    d.lines.push_back(i18n::fill(i18n::tr("Cannot open the record: {e}."), {{"e", watching.error()}}));
    dialogs.push_back(std::move(d));
    return std::nullopt;
}

base::Result<Screen, std::string> open_file(const std::filesystem::path& path,
                                            std::shared_ptr<const rules::content::Content> content,
                                            const Screen& back) {
    const std::string name = path.filename().string();
    if (!rules::recording::file::replay_name_ok(name))
        return base::err("not a replay file name: " + escaped(shown_text(name, 80)));
    auto view = WatchView::open(path, std::move(content), rules::save::install_dir(), std::nullopt, back);
    if (!view) return base::err(std::move(view).error());
    return Screen(screen::Watch{std::move(view).value()});
}

}  // namespace ui::watch
