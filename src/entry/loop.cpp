#include "entry/loop.hpp"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdlib>
#include <cstdio>

#include "core/diag/jobs.hpp"
#include "core/diag/log.hpp"
#include "core/diag/secret.hpp"
#include "core/diag/signals.hpp"
#include "core/diag/switches.hpp"
#include "core/frame_probe/frame_probe.hpp"
#include "core/lab/flags.hpp"
#include "core/platform/env.hpp"
#include "core/platform/read_file.hpp"
#include "core/platform/write_file.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/town/service.hpp"
#include "game/rules/recording/snapshot.hpp"
#include "game/rules/playthrough/save_body.hpp"
#include "game/rules/town/service.hpp"
#include "core/diag/run_clock.hpp"
#include "services/telemetry/crash.hpp"
#include "ui/kit/reports/perf_analytics/perf_analytics.hpp"
#include "ui/app/app.hpp"
#include "ui/app/bench_host.hpp"
#include "ui/app/snapshot_stage.hpp"
#include "ui/app/trailer/recorder.hpp"
#include "ui/kit/reports/trailer/trailer.hpp"
#include "ui/kit/reports/bench/bench.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/controls/cursor/cursor.hpp"
#include "ui/kit/base/frame_cap/frame_cap.hpp"
#include "ui/kit/base/frame_state/screen.hpp"
#include "ui/kit/base/gpu_probe/gpu_probe.hpp"
#include "ui/kit/base/touch_probe/touch_probe.hpp"
#include "ui/kit/base/quality_preset/quality_preset.hpp"
#include "ui/kit/draw/pan_frame/pan_frame.hpp"
#include "ui/kit/reports/perf_log/perf_log.hpp"
#include "ui/map/crt/pass.hpp"
#include "ui/shell/shell.hpp"
#include "ui/shell/opaque.hpp"
#include "ui/screens/debug_banner/debug_banner.hpp"
#include "ui/screens/script_sample/script_sample.hpp"
#include "ui/kit/input/snapshot/snapshot.hpp"
#include "ui/kit/base/text_probe/text_probe.hpp"
#include "ui/screens/game_import/game_import.hpp"
#include "ui/screens/map_import/modal.hpp"
#include "ui/kit/reports/saves_move/saves_move.hpp"
#include "ui/screens/update_view/update_view.hpp"
#include "ui/kit/controls/widgets/keyboard.hpp"

namespace entry {

namespace {

using Clock = std::chrono::steady_clock;
namespace script = ui::app::script;

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// The script's input lines as shell events on the shell's frame numbers,
// added to `out`.
void add_input(ui::shell::FrameScript& out, const std::vector<script::Line>& lines, uint64_t first_frame) {
    using namespace ui::shell;
    for (const script::Line& line : lines) {
        const uint64_t f = first_frame + line.frame;
        std::visit(
            [&](const auto& c) {
                using T = std::decay_t<decltype(c)>;
                if constexpr (std::is_same_v<T, script::Key>) {
                    // The chord's keys held while the key goes down and up.
                    for (uint16_t h : c.held) out.key_down(f, Key(h));
                    out.key(f, Key(c.key));
                    for (uint16_t h : c.held) out.key_up(f + HAND_HOLD_FRAMES, Key(h));
                } else if constexpr (std::is_same_v<T, script::Type>) {
                    out.type(f, c.text);
                } else if constexpr (std::is_same_v<T, script::Click>) {
                    out.click(f, c.button, c.x, c.y);
                } else if constexpr (std::is_same_v<T, script::Pointer>) {
                    if (c.kind == script::Pointer::Down) out.mouse_down(f, c.button, c.x, c.y);
                    else if (c.kind == script::Pointer::Up) out.mouse_up(f, c.button, c.x, c.y);
                    else out.mouse_move(f, c.x, c.y);
                } else if constexpr (std::is_same_v<T, script::Wheel>) {
                    out.wheel(f, c.dx, c.dy);
                } else if constexpr (std::is_same_v<T, script::Touch>) {
                    out.touch(f, c.id, TouchPhase(c.phase), c.x, c.y);
                } else if constexpr (std::is_same_v<T, script::Window>) {
                    static constexpr WindowChange CHANGES[] = {WindowChange::Minimized, WindowChange::Restored,
                                                               WindowChange::Background, WindowChange::Terminating};
                    if (c.change == 4) out.quit(f);
                    else out.window(f, CHANGES[c.change & 3]);
                }
            },
            line.command);
    }
}

// A line that may hold its frame: a shot waits for the background jobs, an
// "until" for them and its text.
bool may_wait(const script::Line& line) {
    return std::holds_alternative<script::Shot>(line.command) || std::holds_alternative<script::Until>(line.command);
}

// The middle of the first text this frame drew that reads `text` whole.
std::optional<std::pair<float, float>> drawn_middle(const std::string& text) {
    return ui::text_probe::LOG.with_borrow([&](const std::vector<ui::text_probe::Drawn>& log) {
        const auto d =
            std::find_if(log.begin(), log.end(), [&](const ui::text_probe::Drawn& d) { return d.text == text; });
        return d == log.end() ? std::nullopt
                              : std::optional<std::pair<float, float>>({d->x + d->width / 2, d->y - d->height / 2});
    });
}

// "the background job \"name\"" for the jobs busy now, or for the last one
// started when jobs keep starting and ending.
std::string busy_names() {
    const diag::Jobs jobs = diag::jobs();
    std::vector<std::string> names;
    for (const std::string& n : jobs.busy)
        if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
    if (names.empty()) names.push_back(jobs.last_started);
    std::string out = names.size() == 1 ? "the background job " : "the background jobs ";
    for (size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + diag::shown(names[i]);
    return out;
}

// "120 s", or "0.21 s" for a limit a test set.
std::string seconds(double limit) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g s", limit);
    return buf;
}

// The slow-frame line's stage breakdown, when the frame had one.
std::string stages_part(const std::string& stages) { return stages.empty() ? std::string() : " | stages: " + stages; }

std::filesystem::path probe_beside(const std::filesystem::path& shot) {
    std::filesystem::path p = shot;
    p += ".txt";
    return p;
}

// A run script's shot: its texts beside it, and its touch targets in the
// touch probe's file when that is on, so a window's layout can be checked
// at each shot.
void write_probe_beside(ui::shell::Shell& shell, const std::filesystem::path& shot) {
    const ui::shell::Size s = shell.screen_size();
    ui::text_probe::write_to(probe_beside(shot), ui::display::DP, float(s.w), float(s.h));
    ui::touch_probe::write();
}

// "building:N": the window of the world's N-th building on its first tab,
// with the hero set down in it; none when N names no building with a window.
ui::ScreenResult open_building(std::string_view argument, rules::playthrough::Game& game) {
    const std::optional<uint64_t> n = ui::app::parse_count(argument);
    if (!n || *n >= game.world.locations.size()) return std::nullopt;
    const auto tab = rules::town::first_tab(game.world.locations[*n], *game.content);
    if (!tab) return std::nullopt;
    game.location = *n;
    return ui::Screen(ui::screen::Building{nullptr, uint8_t(*tab)});
}

}  // namespace

std::string one_decimal(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

bool staged_frame(const LoopConfig& config, ui::App& app, uint64_t frames) {
    bool opened_one = false;
    // 2. Scene opening.
    for (const ui::app::SceneOpen& item : config.scene_open) {
        if (item.frame != frames) continue;
        const auto t = Clock::now();
        const std::string& target = item.target;
        if (target == "minimap") {
            app.map_view.minimap_on = true;
        } else if (target == "keys") {
            app.key_help = app.key_help_fresh = true;
        } else if (target == "update_offer") {
            ui::update_view::stage_offer();
        } else if (target == "saves_move") {
            ui::saves_move::open_from_settings();
        } else if (target == "import_game") {
            ui::game_import::IMPORT_ASKED.slot() = true;
        } else if (target == "add_maps") {
            ui::map_import::REQUESTED.slot() = true;
        } else {
            const size_t colon = target.find(':');
            const std::string name = target.substr(0, colon);
            ui::ScreenResult opened;
            if (name == "map") opened = ui::Screen(ui::screen::WorldMap{});
            else if (name == "spells") opened = ui::Screen(ui::screen::SpellBook{});
            else if (name == "journal" || name == "hero") opened = ui::Screen(ui::screen::Hero{});
            else if (name == "menu") opened = ui::Screen(ui::screen::Menu{});
            else if (name == "army") opened = ui::Screen(ui::screen::Army{});
            else if (name == "save" && app.game) opened = ui::Screen(ui::screen::Save{});
            else if (name == "load") opened = ui::Screen(ui::screen::Load{uint8_t(app.game ? 0 : 1), {}});
            else if (name == "building" && app.game && colon != std::string::npos)
                opened = open_building(std::string_view(target).substr(colon + 1), *app.game);
            else if (auto hub = ui::snapshot::hub_scene(target)) opened = std::move(hub);
            if (opened) {
                app.screen = std::move(*opened);
                opened_one = true;
                diag::log("opened " + target + ": " + one_decimal(ms_since(t)) + " ms to set up");
            } else {
                diag::log("MORVEK_SCENE_OPEN=" + target + ": cannot open that here");
            }
        }
        break;
    }
    // 3.
    if (config.preset && config.preset->frame == frames) {
        if (auto preset = ui::quality_preset::by_name(config.preset->name))
            ui::quality_preset::set(app.audio.settings, *preset);
        else
            diag::log("MORVEK_SCENE_PRESET: no preset " + diag::shown(config.preset->name) +
                      " (original, low, medium or high)");
    }
    return opened_one;
}

LoopConfig LoopConfig::from_env() {
    LoopConfig c;
    if (auto shot = platform::env_text("MORVEK_SNAPSHOT")) {
        c.snapshot = std::filesystem::path(*shot);
        if (auto frames = platform::env_text("MORVEK_SNAPSHOT_FRAMES"))
            c.settle = ui::app::parse_count(*frames).value_or(20);
        if (auto series = platform::env_text("MORVEK_SNAPSHOT_SERIES"))
            c.series = ui::app::parse_series(*series, c.settle);
        c.pace = false;
    }
    if (auto quiet = platform::env_text("MORVEK_SCENE_QUIET")) c.quiet = !quiet->empty();
    if (auto open = platform::env_text("MORVEK_SCENE_OPEN")) {
        c.scene_open = ui::app::parse_scene_open(*open);
        size_t items = 0;
        for (size_t at = 0; at <= open->size();) {
            const size_t comma = std::min(open->find(',', at), open->size());
            items += !platform::trim(std::string_view(*open).substr(at, comma - at)).empty();
            at = comma + 1;
        }
        if (c.scene_open.size() != items)
            platform::refuse_env("scene", "MORVEK_SCENE_OPEN",
                                 "is not frame:target items separated by commas; using the items "
                                 "that read (" +
                                     std::to_string(c.scene_open.size()) + ")");
    }
    if (auto preset = platform::env_text("MORVEK_SCENE_PRESET")) c.preset = ui::app::parse_scene_preset(*preset);
    c.quit_after = entry::quit_after();
    if (auto path = platform::env_text("MORVEK_RUN_SCRIPT")) {
        auto text = platform::read_file(*path);
        if (!text) {
            c.script_error = "MORVEK_RUN_SCRIPT=" + diag::shown(*path) + ": " + text.error().text;
            return c;
        }
        auto parsed = ui::app::parse_script(*text);
        if (auto* err = std::get_if<ui::app::ScriptError>(&parsed)) {
            c.script_error = "MORVEK_RUN_SCRIPT: line " + std::to_string(err->line) + ": " + err->why;
            return c;
        }
        c.script = std::move(std::get<std::vector<script::Line>>(parsed));
        c.pace = false;
    }
    return c;
}

Picture opaque_screen(ui::shell::Shell& shell) {
    ui::shell::Image img = shell.gpu().read_screen();
    Picture p{img.w, img.h, std::move(img.rgba)};
    ui::shell::make_opaque(p.rgba);
    return p;
}

ui::shell::FrameTask main_loop(ui::shell::Shell& shell, ui::App& app, LoopConfig config, Exit exit) {
    uint64_t frames = 0;
    uint32_t slow_countdown = 0;
    // MORVEK_BENCH_MID_CELL with MORVEK_BENCH_MID, and MORVEK_BENCH_END.
    std::optional<std::pair<size_t, std::filesystem::path>> bench_mid;
    if (auto cell = platform::env_text("MORVEK_BENCH_MID_CELL"))
        if (auto path = platform::env_text("MORVEK_BENCH_MID"))
            if (auto n = ui::app::parse_count(*cell)) bench_mid = std::pair{size_t(*n), std::filesystem::path(*path)};
    bool bench_mid_taken = false;
    std::optional<std::string> bench_end = platform::env_text("MORVEK_BENCH_END");
    if (!bench_end && std::getenv("MORVEK_BENCH_END")) bench_end = std::string();
    ui::frame_cap::Pacer pacer;
    const bool scripted = !config.script.empty();
    const bool update_check = std::any_of(config.script.begin(), config.script.end(), [](const script::Line& l) {
        return std::holds_alternative<script::UpdateCheck>(l.command);
    });
    // Frames spent waiting at a "shot" or "until" line: the script's frame
    // stands still meanwhile, so it is frames - held.
    uint64_t held = 0;
    const uint64_t first_frame = shell.frame();
    // The waiting line's frames held for the background jobs, and the
    // interface's time when its until began looking for its text.
    uint64_t settle_frames = 0;
    std::optional<double> looking_since;
    // The script's input from one line that may wait (or the start) up to
    // and with the next one's frame, after what is still to come of the
    // script before it: the hand's releases keep their frames, so a click or
    // a key comes up as it would have while an until looked for its text.
    const auto segment = [&](std::optional<uint64_t> after, const ui::shell::FrameScript& before) {
        const auto later = [&](const script::Line& l) { return !after || l.frame > *after; };
        std::optional<uint64_t> end;
        for (const script::Line& l : config.script)
            if (later(l) && may_wait(l) && (!end || l.frame < *end)) end = l.frame;
        std::vector<script::Line> part;
        for (const script::Line& l : config.script)
            if (later(l) && (!end || l.frame <= *end)) part.push_back(l);
        // Pressed again before it came up, a key or a button comes up first,
        // as within a part.
        ui::shell::FrameScript out = before.from(first_frame + frames, 0);
        add_input(out, part, first_frame + held);
        return out;
    };
    // The shell's script as last given, with the clicks of the answers.
    ui::shell::FrameScript given;
    // Counted background jobs at the start of this frame (diag/jobs.hpp).
    size_t busy_at_start = 0;
    uint64_t started_at_start = 0;
    if (scripted) {
        // Scripted runs repeat exactly: the interface clock steps per frame,
        // also in a run that checks for updates (its shots wait for the
        // check as for any job).
        ui::clock::fixed::FIXED.store(true);
        ui::update_view::SCRIPT_CHECKS.slot() = update_check;
        given = segment(std::nullopt, given);
        shell.set_script(given);
        if (!ui::text_probe::path::PATH()) ui::text_probe::path::PATH() = probe_beside("run");
    }
    for (;;) {
        // 1.
        {
            const ui::shell::Size size = shell.screen_size();
            ui::frame_state::SCREEN.slot() = {float(size.w), float(size.h), shell.dpi_scale()};
        }
        const auto frame_start = Clock::now();
        if (scripted) {
            busy_at_start = diag::busy_jobs();
            started_at_start = diag::jobs_started();
        }
        const std::string screen_name(ui::screen_name(app.screen));
        const std::string_view drawn_screen = ui::screen_name(app.screen);
        telemetry::crash::set_screen(screen_name);
        // 2, 3.
        if (staging_hooks(config, app, frames)) slow_countdown = 6;
        // 4.
        ui::text_probe::begin_frame();
        ui::touch_probe::begin_frame();
        // 5.
        ui::crt::begin_frame();
        ui::trailer::before_frame(app);
        app.frame();
        if (diag::profiling()) ui::perf_log::profile_once();
        {
            ui::PerfLogSource source(app);
            ui::perf_log::after_frame(screen_name, ui::screen_name(app.screen), source);
        }
        ui::perf_log::tick();
        ui::pan_frame::end_frame();
        app.draw_fps();
        if (ui::snapshot::FONTS.slot()) ui::script_sample::draw();
        // 7.
        ui::widgets::draw_keyboard_strip();
        ui::debug_banner::draw();
        // A recorded trailer's frames carry no pointer, the mouse's included.
        if (!ui::trailer::shot_run()) ui::cursor::draw();
        if (frame_probe::map_frame_now()) ui::gpu_probe::point(frame_probe::Stage::gpu_ui);
        ui::crt::end_frame();
        // 8, 9: the performance test's pictures for scripted runs; its end
        // picture wins over a trailer's end. 10: the trailer's capture, and
        // its end.
        if (bench_mid && !bench_mid_taken && ui::bench::measuring_cell() == bench_mid->first) {
            bench_mid_taken = true;
            write_png(opaque_screen(shell), bench_mid->second, "performance test mid picture");
        }
        if (bench_end && ui::bench::done()) {
            if (!bench_end->empty()) export_exit_png(opaque_screen(shell), *bench_end, "performance test end picture");
            exit(app, "performance test: end picture (MORVEK_BENCH_END)");
            co_return;
        }
        const bool trailer_over = ui::trailer::after_frame(app, [&] {
            Picture p = opaque_screen(shell);
            return ui::trailer::Frame{p.width, p.height, std::move(p.rgba)};
        });
        if (trailer_over) {
            const auto failed = ui::trailer::failure();
            exit(app, failed ? "trailer: " + *failed : std::string("trailer: last frame written"));
            co_return;
        }
        // 11.
        if (config.quiet) {
            app.dialogs.clear();
            if (app.game && app.game->script && app.game->script->window) {
                (void)app.game->event_window_closed();
                (void)app.game->drain_events();
            }
        }
        // 12.
        const auto work = Clock::now() - frame_start;
        if (lab::gpu_finish())
            frame_probe::time(frame_probe::Stage::finish, [&] { ui::gpu_probe::drain(shell.gpu()); });
        ui::perf_analytics::frame_step(
            diag::since_start(), std::chrono::duration<double, std::milli>(work).count(), ui::screen_name(app.screen),
            {float(shell.screen_size().w), float(shell.screen_size().h), 1.0f, &app.audio.settings});
        ++frames;
        // The waits of a "shot" or "until" line at this frame: first for the
        // background jobs, then for an until's text. A frame counts as
        // settled when it started with no job busy, started none and ended
        // with none: the results posted before it are taken in by it.
        const uint64_t at = frames - held;
        bool holding = false, settling = false;
        const bool waits = std::any_of(config.script.begin(), config.script.end(),
                                       [&](const script::Line& l) { return l.frame + 1 == at && may_wait(l); });
        if (waits && !(busy_at_start == 0 && diag::busy_jobs() == 0 && diag::jobs_started() == started_at_start)) {
            if (++settle_frames > config.settle_limit) {
                exit(app, "run script: gave up waiting for " + busy_names() + " (" +
                              std::to_string(config.settle_limit) + " frames)");
                co_return;
            }
            holding = settling = true;
        }
        for (const script::Line& line : config.script) {
            const auto* until = std::get_if<script::Until>(&line.command);
            if (holding || !until || line.frame + 1 != at) continue;
            const bool shown = ui::text_probe::LOG.with_borrow([&](const std::vector<ui::text_probe::Drawn>& log) {
                return std::any_of(log.begin(), log.end(), [&](const ui::text_probe::Drawn& d) {
                    return d.text.find(until->text) != std::string::npos;
                });
            });
            if (!shown) {
                const double now = ui::clock::now();
                if (!looking_since) looking_since = now;
                if (now - *looking_since > config.until_limit) {
                    exit(app, "run script: gave up waiting for " + diag::shown(until->text) + " (" +
                                  seconds(config.until_limit) + " of the interface's time)");
                    co_return;
                }
                holding = true;
            }
            break;
        }
        if (holding) {
            ++held;
            // The hand stands still with the clock while the jobs settle, so
            // what it holds comes up as many frames after as it would have.
            if (settling) {
                given = given.from(first_frame + frames, 1);
                shell.set_script(given);
            }
        } else if (waits) {
            settle_frames = 0;
            looking_since.reset();
            given = segment(at - 1, given);
            shell.set_script(given);
        }
        // This frame's answers: each text drawn whole is clicked in the next.
        for (const script::Line& line : config.script) {
            const auto* answer = std::get_if<script::Answer>(&line.command);
            if (holding || !answer || line.frame + 1 != at) continue;
            if (const auto middle = drawn_middle(answer->text)) {
                const uint64_t next = first_frame + held + at;
                given.click(next, 0, middle->first, middle->second);
                shell.set_script(given);
            }
        }
        // The interface clock stands still while background work settles, so
        // the picture does not depend on how long the machine took; an
        // until's text may need time to pass, so its clock runs on.
        if (settling) ui::clock::stand_still();
        else ui::clock::advance();
        // The run script's shots and hashes of this frame (frames - 1). The
        // time their files take is the script's, not the frame's: the frame
        // probe leaves it out (the picture's read, which waits for the
        // drawing, stays in).
        Clock::duration script_files{};
        for (const script::Line& line : config.script) {
            if (holding || line.frame + 1 != at) continue;
            if (const auto* shot = std::get_if<script::Shot>(&line.command)) {
                Picture picture = opaque_screen(shell);
                const auto writing = Clock::now();
                write_probe_beside(shell, shot->file);
                write_png(picture, shot->file, "run script shot");
                script_files += Clock::now() - writing;
            } else if (const auto* hash = std::get_if<script::Hash>(&line.command)) {
                const auto writing = Clock::now();
                // The game as its save keeps it: a loaded game draws its
                // generators afresh, so the whole state hash never matches.
                char buf[32];
                std::string body;
                if (app.game) rules::playthrough::append_body_text(body, *app.game);
                std::snprintf(buf, sizeof buf, "%016" PRIx64 "\n", rules::recording::snapshot::fnv1a(body));
                const std::string text = app.game ? std::string(buf) : std::string("none\n");
                if (auto w = platform::replace_file(hash->file, text); !w)
                    diag::log("run script hash not written to " + hash->file + ": " + w.error().text);
                script_files += Clock::now() - writing;
            }
        }
        // 13. The scripted screenshot.
        if (config.snapshot && frames >= config.settle) {
            const auto shoot = [&](const std::filesystem::path& file, bool last) {
                ui::text_probe::write();
                ui::touch_probe::write();
                if (last) export_exit_png(opaque_screen(shell), file, "snapshot");
                else write_png(opaque_screen(shell), file, "snapshot");
            };
            if (!config.series) {
                shoot(*config.snapshot, true);
                exit(app, "snapshot taken (MORVEK_SNAPSHOT), the run ends");
                co_return;
            }
            const uint64_t k = frames - config.settle;
            if (k % config.series->every == 0)
                shoot(ui::snapshot::series_path(*config.snapshot, k), frames >= config.series->last);
            if (frames >= config.series->last) {
                exit(app, "snapshot taken (MORVEK_SNAPSHOT), the run ends");
                co_return;
            }
        }
        // 14.
        // A signal cannot be asked; a closed window or a menu's quit can.
        const bool closed = shell.input().quit_requested;
        const bool held = ((closed && diag::termination_signal() == 0) || app.quit) && app.hold_quit();
        if (held) app.quit = false;
        if (closed && !held) {
            exit(app, "window closed or quit requested");
            co_return;
        }
        if (app.quit) {
            exit(app, "quit from a menu or the game");
            co_return;
        }
        for (const script::Line& line : config.script)
            if (!holding && line.frame + 1 == at && std::holds_alternative<script::Quit>(line.command)) {
                exit(app, "run script: quit");
                co_return;
            }
        if (config.quit_after && frames >= *config.quit_after) {
            exit(app, "MORVEK_QUIT_AFTER frames reached");
            co_return;
        }
        // 15.
        ui::widgets::sync_keyboard();
        // 17, 18.
        co_await ui::shell::next_frame();
        // A frame drawn again for the background jobs is paced, so the wait
        // leaves the machine to them.
        pacer.pace(ui::frame_cap::cap_for_display(ui::frame_cap::cap_now(), shell.display_paced()),
                   config.pace || settling);
        // 20.
        if (frames == 1) diag::step("first frame shown");
        const std::string current(ui::screen_name(app.screen));
        const auto frame_total = Clock::now() - frame_start - script_files;
        {
            ui::BenchHost host(app);
            ui::bench::measure_frame(host, std::chrono::duration<double, std::milli>(work).count(),
                                     std::chrono::duration<double, std::milli>(frame_total).count());
        }
        ui::gpu_probe::report_submitted(frame_probe::Stage::submit);
        frame_probe::set_screen(drawn_screen);
        frame_probe::end_frame(work, frame_total);
        // 21.
        if (diag::profiling()) {
            const double total = std::chrono::duration<double, std::milli>(frame_total).count();
            const double work_ms = std::chrono::duration<double, std::milli>(work).count();
            if (uint64_t(total) > diag::slow_frame_ms() || slow_countdown > 0) {
                if (slow_countdown > 0) --slow_countdown;
                diag::log("slow frame: " + std::to_string(uint64_t(total)) + " ms = work " +
                          std::to_string(uint64_t(work_ms)) + " + render " +
                          std::to_string(uint64_t(total) - std::min(uint64_t(total), uint64_t(work_ms))) + " (" +
                          screen_name + " -> " + current + ")" + stages_part(frame_probe::last_frame_stages()));
            }
        }
    }
}

}  // namespace entry
