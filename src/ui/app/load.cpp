// Saved games in the App: every save that becomes the game in play opens
// through load(); the keys' quick save and loads, the restart of a battle
// from the save made at its start, the clean-play mark kept across loads of
// the same map, and the once-per-run offer to continue a cut-off session.
#include <variant>

#include "authoring/pack_tools/open/open.hpp"
#include "core/diag/log.hpp"
#include "core/diag/secret.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "core/platform/folders.hpp"
#include "formats/qm/install/install.hpp"
#include "game/rules/battle/battle.hpp"
#include "game/rules/save/folders.hpp"
#include "game/rules/save/listing.hpp"
#include "game/rules/save/load.hpp"
#include "game/rules/save/writer.hpp"
#include "services/hub/local_dir.hpp"
#include "ui/kit/reports/analytics/analytics.hpp"
#include "ui/app/app.hpp"
#include "ui/screens/battle_view/battle_view.hpp"
#include "ui/kit/reports/bench/bench.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/screens/items_view/items_view.hpp"
#include "ui/screens/new_game/new_game.hpp"
#include "ui/screens/options/push.hpp"
#include "ui/screens/saves/battle_exit.hpp"
#include "ui/screens/saves/battle_start.hpp"
#include "ui/screens/saves/quick.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/kit/reports/saves_move/saves_move.hpp"
#include "ui/map/story/story.hpp"

namespace ui {

namespace {

// The install context of the save store: the install's folder and content,
// only when both are there.
std::optional<rules::save::Install> install_context(const std::shared_ptr<qm_art::QmArt>& art,
                                                    const std::shared_ptr<const rules::content::Content>& content) {
    const std::optional<std::filesystem::path> folder = rules::save::install_dir();
    if (!art || !content || !folder) return std::nullopt;
    return rules::save::Install{*folder, content, nullptr};
}

// Where a package game's package may lie: where it lay when the game was
// saved, then the folder of its id among the hub's packages and among the
// player's own.
std::vector<std::filesystem::path> package_places(const rules::save::PackRef& ref) {
    std::vector<std::filesystem::path> out;
    if (!ref.path.empty()) out.emplace_back(ref.path);
    // The id comes from the save file: only a plain folder name is looked up.
    const bool plain = !ref.id.empty() && ref.id != "." && ref.id != ".." &&
                       ref.id.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
    if (!plain) {
        diag::log("load: the save's package id is no folder name; only its own path is tried");
        return out;
    }
    if (const auto hub = hub::local_dir()) out.push_back(*hub / "packages" / ref.id);
    if (const auto data = platform::app_dir()) out.push_back(*data / "packages" / ref.id);
    return out;
}

// The save names the place, so only a package is opened there: a folder
// with its package.toml or a .mvpack archive.
bool looks_like_package(const std::filesystem::path& place) {
    std::error_code ec;
    if (std::filesystem::is_directory(place, ec)) return std::filesystem::is_regular_file(place / "package.toml", ec);
    return place.extension() == ".mvpack" && std::filesystem::is_regular_file(place, ec);
}

// A package game's save: the package it was played from, opened again and
// kept alive in `opened` while the save store rebuilds the game around it.
// Without the same package (another hash, or nowhere) the store answers that
// the save needs it. Other saves get the plain install context.
std::optional<rules::save::Install> context_for(const rules::save::SaveMeta& meta,
                                                const std::shared_ptr<qm_art::QmArt>& art,
                                                const std::shared_ptr<const rules::content::Content>& install_content,
                                                const std::shared_ptr<const rules::content::Content>& builtin,
                                                std::optional<pack_tools::open::Opened>& opened,
                                                rules::save::OpenPackage& for_save) {
    const auto* ref = std::get_if<rules::save::PackRef>(&meta.scenario);
    if (!ref) return install_context(art, install_content);
    const qm::install::QmInstall* install = art ? art->install() : nullptr;
    for (const std::filesystem::path& place : package_places(*ref)) {
        if (!looks_like_package(place)) continue;
        auto open = pack_tools::open::open(place, ref->map, pack_tools::open::lang(), install);
        if (!open) {
            diag::log("load: the package at " + place.string() + " does not open: " + open.error());
            continue;
        }
        if (open->id != ref->id || open->version != ref->version || open->hash != ref->hash) {
            diag::log("load: " + place.string() + " holds " + open->id + " " + open->version +
                      ", not the package the save was made with (" + ref->id + " " + ref->version +
                      ", another content)");
            continue;
        }
        opened = std::move(*open);
        break;
    }
    const auto& base = install && install_content ? install_content : builtin;
    const std::filesystem::path folder = rules::save::install_dir().value_or(std::filesystem::path());
    if (!opened) return rules::save::Install{folder, base, nullptr};
    for_save = opened->for_save();
    diag::log("load: the save's package " + ref->id + " " + ref->version + " from " + opened->path);
    auto with = std::make_shared<const rules::content::Content>(base->with_package(opened->units, opened->items));
    return rules::save::Install{folder, std::move(with), &for_save};
}

// The error's text inside a sentence: its own full stop gives way to the sentence's.
std::string reason(const rules::save::SaveError& e) {
    std::string why = e.text();
    if (why.ends_with('.')) why.pop_back();
    return why;
}

std::string load_failure(const rules::save::SaveError& e) {
    return i18n::fill(i18n::tr("Cannot load: {e}."), {{"e", reason(e)}});
}

}  // namespace

bool same_map(const std::optional<rules::save::ScenarioRef>& a, const std::optional<rules::save::ScenarioRef>& b) {
    if (!a && !b) return true;
    if (!a || !b || a->index() != b->index()) return false;
    if (std::holds_alternative<rules::save::DemoRef>(*a)) return true;
    if (const auto* m = std::get_if<rules::save::MapRef>(&*a)) {
        const auto& n = std::get<rules::save::MapRef>(*b);
        return m->hash == n.hash && m->file == n.file;
    }
    return std::get<rules::save::PackRef>(*a) == std::get<rules::save::PackRef>(*b);
}

std::optional<rules::save::Install> App::save_context() const { return install_context(art, install_content); }

std::optional<rules::marks::RunMark> App::run_mark_of_same_map(const rules::playthrough::Game& next) const {
    if (!game || !same_map(game->origin, next.origin)) return std::nullopt;
    return game->run_mark();
}

void App::load(const std::filesystem::path& path) {
    std::optional<pack_tools::open::Opened> opened;
    rules::save::OpenPackage for_save;
    auto meta = rules::save::read_meta_uncached(path);
    const auto context = meta ? context_for(*meta, art, install_content, content, opened, for_save)
                              : install_context(art, install_content);
    auto loaded = rules::save::load(path, content, context ? &*context : nullptr);
    if (!loaded) {
        // A save made with a mod the game lacks: the box offers that mod.
        if (const auto& e = loaded.error(); e.is<rules::save::SaveError::MissingContent>()) {
            const auto& m = e.as<rules::save::SaveError::MissingContent>();
            lacking_start(path, m.name, m.ids, m.mod);
        }
        load_error = load_failure(loaded.error());
        return;
    }
    rules::playthrough::Game g = std::move(loaded.value());
    g.keep_run_mark(run_mark_of_same_map(g));
    g.take_old_keep_xp(audio.settings.keep_xp_on_promotion);
    main_menu::follow_settings(audio.settings, g);
    map_view.toasts.clear();
    notice.reset();
    load_error.reset();
    lacking.reset();
    world_view::LAST_CAM.slot() = world_view::LastCam();
    items_view::GROUP.slot() = 0;
    items_view::SORT.slot() = 0;
    diag::play(g.clock.label(), play_game_line(g, "loaded"));
    install_content = saves::session_content(install_content, g);
    if (g.script && g.script->pending) story::show(g, rules::events::Question{*g.script->pending}, dialogs);
    else if (g.script && g.script->window) story::show(g, rules::events::Fired{*g.script->window, true}, dialogs);
    if (g.foe) {
        const bool retreat = g.can_retreat();
        rules::battle::Battle b = g.start_battle();
        b.begin();
        auto view = std::make_shared<battle_view::BattleView>(battle_view::BattleView::unbegun(std::move(b)));
        view->can_retreat = retreat;
        screen = screen::Battle{std::move(view)};
    } else {
        screen = screen::WorldMap{};
    }
    analytics::save_loaded(path.string(), g,
                           audio.settings.max_ai                  ? "max"
                           : main_menu::expert_ai(audio.settings) ? "improved"
                                                                  : "original");
    set_game(std::move(g));
    // After set_game, which forgets the old game's shows.
    map_view.open_around_hero(*game);
}

void App::quick_save() {
    if (!game) return;
    notice = saves::quick_save_message(*game);
}

namespace {

// Loads the path and turns its result into the notice.
void load_with_notice(App& app, const std::filesystem::path& path, std::string_view loaded) {
    app.load(path);
    const std::optional<std::string> error = std::exchange(app.load_error, std::nullopt);
    app.notice = error ? *error : std::string(i18n::tr(loaded));
}

}  // namespace

void App::quick_load() {
    const std::optional<std::filesystem::path> games = rules::save::games_dir();
    const std::optional<rules::save::QuickSave> quick = games ? rules::save::newest_quick_save(*games) : std::nullopt;
    if (!quick) {
        notice = std::string(i18n::tr("No quick save yet: F5 writes one."));
        return;
    }
    if (quick->unreadable) {
        // Left where it lies; the next F5 writes beside it.
        const std::string why = reason(*quick->unreadable);
        diag::log("quick load: " + diag::shown(quick->path.filename().string()) + " cannot be read: " + why);
        notice = i18n::fill(i18n::tr("The quick save could not be read: {e}."), {{"e", why}});
        return;
    }
    load_with_notice(*this, quick->path, "Quick save loaded.");
}

void App::load_last_save() {
    const std::optional<std::filesystem::path> last = last_save_path();
    if (!last) {
        notice = std::string(i18n::tr("No save yet."));
        return;
    }
    load_with_notice(*this, *last, "Save loaded.");
}

void App::load_latest_autosave() {
    if (const std::optional<std::filesystem::path> games = rules::save::games_dir()) {
        rules::save::finish_pending_writes();
        for (const rules::save::ListedSave& s : rules::save::list_files(*games, rules::save::SaveKind::Auto)) {
            if (s.path.empty()) continue;
            load_with_notice(*this, s.path, "Latest autosave loaded.");
            return;
        }
    }
    notice = std::string(i18n::tr("No autosave yet."));
}

void App::restart_battle(const rules::save::SaveMeta&, const std::vector<uint8_t>& bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    auto decoded = rules::save::decode(text);
    std::optional<rules::save::SaveError> failed;
    std::optional<rules::playthrough::Game> restored;
    if (decoded) {
        std::optional<pack_tools::open::Opened> opened;
        rules::save::OpenPackage for_save;
        const auto context = context_for(decoded->first, art, install_content, content, opened, for_save);
        auto r =
            rules::save::restore(decoded->first, std::move(decoded->second), content, context ? &*context : nullptr);
        if (r) restored = std::move(r.value());
        else failed = r.error();
    } else {
        failed = decoded.error();
    }
    if (!restored) {
        notice = load_failure(*failed);
        return;
    }
    restored->keep_run_mark(run_mark_of_same_map(*restored));
    restored->take_old_keep_xp(audio.settings.keep_xp_on_promotion);
    main_menu::follow_settings(audio.settings, *restored);
    map_view.toasts.clear();
    notice.reset();
    screen = saves::battle(*restored, editor_test_play ? nullptr : &keeper);
    set_game(std::move(restored));
}

void App::offer_session() {
    if (session_checked || saves_move::busy()) return;
    session_checked = true;
    const std::optional<std::filesystem::path> games = rules::save::games_dir();
    if (!games) return;
    std::error_code ec;
    const std::filesystem::path marker = rules::save::session_marker(*games);
    // A folder in the marker's place is no marker.
    if (!std::filesystem::is_regular_file(marker, ec)) return;
    auto meta = rules::save::read_meta(rules::save::session_path(*games));
    if (!meta) {
        diag::log("session: the last session does not read: " + meta.error().text());
        return;
    }
    dialog::Dialog d = dialog::Dialog::create(std::string(i18n::tr("Continue the game?")));
    d.lines = {meta->title, meta->date};
    d.question = true;
    d.session = true;
    dialogs.push_back(std::move(d));
}

void App::answer_session(bool yes) {
    const std::optional<std::filesystem::path> games = rules::save::games_dir();
    if (!games) return;
    // Answered: the marker goes now, so a run that dies before the answer asks again.
    std::error_code ec;
    const std::filesystem::path marker = rules::save::session_marker(*games);
    if (std::filesystem::is_regular_file(marker, ec)) std::filesystem::remove(marker, ec);
    if (!yes) return;
    load(rules::save::session_path(*games));
    if (std::optional<std::string> error = std::exchange(load_error, std::nullopt)) {
        dialog::Dialog d = dialog::Dialog::create(std::string(i18n::tr("Continue the game?")));
        d.lines.push_back(std::move(*error));
        dialogs.push_back(std::move(d));
    }
}

bool App::free_play(const FrameFlags&) const {
    if (!game || game->foe || (game->endless_wait && *game->endless_wait > 0) || !dialogs.empty() || building_aside ||
        update_wanted || bench::running())
        return false;
    if (editor_test_play || game->pause) return false;
    return !screen.is<screen::Battle>() && !screen.is<screen::Editor>() && !screen.is<screen::CustomBattle>();
}

}  // namespace ui
