// The studio's frame in order, the scheduling of builds and the taking of
// their results, outside changes, Play and the `--studio` option.
#include "ui/screens/studio/screen.hpp"

#include <algorithm>
#include <system_error>

#include "authoring/studio/map/marks.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/lang.hpp"
#include "core/i18n/tr.hpp"
#include "formats/qm/install/install.hpp"
#include "ui/kit/controls/cursor/cursor.hpp"
#include "ui/kit/controls/gui_host/host.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/screens/studio/map_tab/frame.hpp"
#include "ui/screens/studio/start/start.hpp"
#include "ui/screens/studio/viewer.hpp"
#include "ui/shell/gpu.hpp"

namespace ui::studio {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto SETTLE = 300ms;
constexpr auto QUIET = 250ms;

// The build thread's copy of the install's tables; the install it reads
// frames from stays alive with it.
std::shared_ptr<const pack_tools::compile::BaseTables> tables_of(
    std::shared_ptr<const qm::install::QmInstall> install) {
    auto t = std::make_shared<pack_tools::compile::BaseTables>();
    t->units = install->units;
    t->items = install->artefacts;
    t->frame = [install](std::uint32_t unit) -> std::optional<std::uint64_t> {
        if (auto f = install->unit_picture_frame(static_cast<std::int32_t>(unit))) return *f;
        return std::nullopt;
    };
    return t;
}

}  // namespace

StudioScreen StudioScreen::make(::studio::Workspace ws, std::unique_ptr<Builds> builds,
                                base::Result<std::unique_ptr<disk_changes::Reports>, std::string> watcher) {
    StudioScreen s;
    s.package_name = start::entry_of(ws.root, 0).name;
    s.workspace = std::move(ws);
    if (watcher) {
        s.watch = std::move(watcher.value());
    } else {
        s.log.push_back(i18n::fill(i18n::tr("Outside changes are not seen: {reason}"), {{"reason", watcher.error()}}));
    }
    s.layouts[0] = workspaces::default_dock(workspaces::Kind::Map, 1280);
    s.layouts[1] = workspaces::default_dock(workspaces::Kind::Story, 1280);
    s.worker = std::move(builds);
    map_tab::take_staging(s.canvas);
    return s;
}

std::optional<Action> StudioScreen::frame(const Given& given, ui::settings::StudioPrefs& prefs) {
    cursor::TOOLKIT.slot() = true;
    if (given.gpu) given.gpu->clear({0.125f, 0.145f, 0.19f, 1.0f});

    const qm::install::QmInstall* given_install = given.art ? given.art->install() : nullptr;
    if (!install && given_install) {
        install = std::make_shared<const qm::install::QmInstall>(*given_install);
        // The map shown on the built-in content is built again on the install's.
        if (tables) build_wanted = true;
        tables = tables_of(install);
    }
    // Without an install the map compiles on the built-in content, as Play
    // plays it; an install that arrives later takes over above.
    if (!tables)
        tables = std::make_shared<const pack_tools::compile::BaseTables>(pack_tools::compile::BaseTables::builtin());

    const Instant now = clock();
    if (text_idle_at && now - *text_idle_at >= SETTLE) {
        workspace.end_text_edit();
        text_idle_at.reset();
    }
    take_changes(now);
    if (build_settle_at && now - *build_settle_at >= SETTLE) build_settle_at.reset();
    if (build_wanted && !build_settle_at) request_build();
    while (worker) {
        std::optional<::studio::worker::Done> done = worker->try_recv();
        if (!done) break;
        apply_done(std::move(*done));
    }
    if (marks_stale) refresh_marks();
    canvas.canvas_shown = canvas.minimap_shown = false;
    canvas.highlighted.clear();
    canvas.pixels_per_point = given.host ? given.host->pixels_per_point() : 1.0f;
    canvas.thumbs.prepare(given.art, 8);
    std::optional<Action> action = show(given, prefs);
    for (std::string& line : std::exchange(workspace.notices, {})) log.push_back(std::move(line));
    if (map_view.current()) draw_map(given);
    return action;
}

void StudioScreen::take_changes(Instant now) {
    if (watch) {
        for (std::string& path : watch->changed()) {
            if (!path.empty()) {
                pending_changes[std::move(path)] = now;
                continue;
            }
            for (const std::string& e : workspace.entries) pending_changes[e] = now;
            for (const auto& t : workspace.terrains) pending_changes[t.path] = now;
        }
    }
    std::vector<std::string> due;
    for (auto it = pending_changes.begin(); it != pending_changes.end();) {
        if (now - it->second >= QUIET) {
            due.push_back(it->first);
            it = pending_changes.erase(it);
        } else {
            ++it;
        }
    }
    if (due.empty()) return;
    if (auto e = workspace.refresh_entries()) log.push_back(*e);
    const auto reloaded = [&](const std::string& path, std::string_view what) {
        log.push_back(i18n::fill(what, {{"path", path}}));
        build_settle_at = text_idle_at = now;
        build_wanted = true;
    };
    for (const std::string& path : due) {
        const bool terrain = std::any_of(workspace.terrains.begin(), workspace.terrains.end(),
                                         [&](const auto& t) { return t.path == path; });
        if (terrain) {
            auto bytes = workspace.read_bytes(path);
            if (!bytes) {
                log.push_back(bytes.error());
                continue;
            }
            auto r = workspace.on_disk_terrain(path, std::vector<uint8_t>(bytes->begin(), bytes->end()));
            if (!r) log.push_back(r.error());
            else if (r.value())
                reloaded(path, i18n::tr("{path} changed on disk: reloaded (Ctrl+Z takes the old picture back)"));
            continue;
        }
        if (std::find(workspace.entries.begin(), workspace.entries.end(), path) == workspace.entries.end()) continue;
        auto text = workspace.read_text(path);
        if (!text) continue;
        ::studio::reconcile::Outcome out = workspace.on_disk_change(path, std::move(text.value()));
        if (std::holds_alternative<::studio::reconcile::Outcome::Reloaded>(out.what)) {
            reloaded(path, i18n::tr("{path} changed on disk: reloaded (Ctrl+Z takes the old text back)"));
        } else if (auto* c = std::get_if<::studio::reconcile::Outcome::Conflict>(&out.what)) {
            const auto same =
                std::find_if(conflicts.begin(), conflicts.end(), [&](const Conflict& q) { return q.path == c->path; });
            if (same != conflicts.end()) {
                same->disk = std::move(c->disk);
                same->diff.reset();
            } else {
                conflicts.push_back(Conflict{std::move(c->path), std::move(c->disk), std::nullopt});
            }
        }
    }
}

void StudioScreen::request_build() {
    build_wanted = false;
    if (!worker) return;
    ++generation;
    const std::string lang = i18n::lang() == i18n::Lang::Russian ? "ru" : "en";
    worker->send(generation, workspace.job(map_view.shown, lang, tables));
}

void StudioScreen::apply_done(::studio::worker::Done done) {
    if (auto* fast = std::get_if<::studio::worker::Done::Fast>(&done.what)) {
        const uint64_t g = fast->generation;
        if (g < accepted_generation) return;
        if (!fast->result) {
            log.push_back(fast->result.error());
            read_failed = true;
            finish_check();
            return;
        }
        if (g <= fast_generation) return;
        fast_generation = g;
        fast_ok = false;
        marks_stale = true;
        std::optional<::studio::Workspace::Installed> installed =
            workspace.install_fast(std::move(*fast->result.value()));
        if (!installed) return;
        fast_ok = true;
        if (installed->spans) spans = Spans{installed->spans->map, std::move(installed->spans->spans), g};
        if (installed->compiled && installed->map) {
            report.diagnostics = map_view.install(*installed->map, std::move(*installed->compiled));
            if (canvas.gesture == map_tab::Canvas::Gesture::Moved) canvas.gesture = map_tab::Canvas::Gesture::None;
        }
        if (const auto& package = workspace.last_good) {
            const std::vector<std::string> ids = ::studio::map::map_ids(*package);
            const bool shown_there = map_view.shown && std::find(ids.begin(), ids.end(), *map_view.shown) != ids.end();
            if (!shown_there)
                if (const std::optional<std::string> pick = ::studio::map::choose_map(*package, open_file))
                    if (map_tab::switch_map(map_view, canvas, selection, *pick)) {
                        build_settle_at.reset();
                        build_wanted = marks_stale = true;
                    }
        }
        return;
    }
    auto& slow = std::get<::studio::worker::Done::Slow>(done.what);
    const uint64_t g = slow.generation;
    if (g < accepted_generation) return;
    if (g > slow_generation && g == fast_generation && fast_ok) {
        slow_generation = g;
        workspace.install_slow(std::move(slow.slow.check.diagnostics));
        if (map_view.shown && slow.slow.map == map_view.shown && slow.slow.unreached)
            canvas.unreached = std::move(*slow.slow.unreached);
        marks_stale = true;
    }
    finish_check();
}

void StudioScreen::finish_check() {
    if (!check_pending) return;
    check_pending = false;
    size_t errors = 0, warnings = 0;
    for (const pack::diag::Diagnostic& d : workspace.diagnostics)
        (d.severity == pack::diag::Severity::Error ? errors : warnings) += 1;
    log.push_back(i18n::fill(i18n::tr("Check: {errors} errors, {warnings} warnings"),
                             {{"errors", errors}, {"warnings", warnings}}));
}

std::optional<Action> StudioScreen::play() {
    if (!map_view.shown) {
        log.push_back(std::string(i18n::tr("Pick a map to play first")));
        return std::nullopt;
    }
    if (unsaved()) log.push_back(std::string(i18n::tr("Playing the saved files; unsaved edits are not in the game.")));
    const auto root = workspace.canon_root();
    return Play{root ? root->string() : workspace.root.string(), *map_view.shown};
}

void StudioScreen::refresh_marks() {
    marks_stale = false;
    if (!map_view.shown) {
        canvas.marks.clear();
        return;
    }
    if (!spans || spans->generation != generation || build_wanted || spans->map != *map_view.shown) return;
    const std::string path = "maps/" + *map_view.shown + "/map.toml";
    const auto text = workspace.text_of(path);
    std::vector<pack::diag::Diagnostic> all = workspace.diagnostics;
    all.insert(all.end(), report.diagnostics.begin(), report.diagnostics.end());
    canvas.marks = ::studio::map::marks(path, text ? text.value() : std::string(), spans->spans, all);
}

std::vector<pack::diag::Diagnostic> StudioScreen::problems() const {
    return problem_list(workspace.diagnostics, report.diagnostics);
}

void StudioScreen::edited() {
    build_settle_at.reset();
    text_idle_at = clock();
    build_wanted = true;
    accepted_generation = generation + 1;
}

void StudioScreen::typed() {
    build_settle_at = text_idle_at = clock();
    build_wanted = true;
}

void StudioScreen::saved() {
    build_settle_at.reset();
    build_wanted = marks_stale = true;
}

void StudioScreen::tell(std::string message) {
    log.push_back(std::move(message));
    drawer_open = true;
    drawer_tab = DrawerTab::Output;
}

Requested requested(const std::vector<std::string>& args) {
    const auto at = std::find(args.begin(), args.end(), "--studio");
    if (at == args.end()) return std::monostate{};
    const auto next = at + 1;
    if (next != args.end() && (next->size() == 1 || !next->starts_with("--"))) return fs::path(*next);
    return StartPageAsked{};
}

}  // namespace ui::studio
