#include "ui/app/snapshot_stage.hpp"

#include <algorithm>
#include <memory>

#include "core/diag/log.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "core/platform/env.hpp"
#include "core/platform/folders.hpp"
#include "game/rules/playthrough/game.hpp"
#include "ui/app/app.hpp"
#include "ui/app/bench_host.hpp"
#include "ui/app/switches.hpp"
#include "ui/kit/reports/photo/photo.hpp"
#include "ui/kit/reports/bench/bench.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/text/language/language.hpp"
#include "ui/kit/input/pan/pan.hpp"
#include "ui/kit/input/snapshot/snapshot.hpp"
#include "ui/kit/input/touchpad/touch_mapper.hpp"
#include "ui/kit/input/unit_drag/unit_drag.hpp"
#include "ui/kit/reports/trailer/trailer.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/screens/holiday_windows/greeting.hpp"
#include "ui/screens/hotkeys/help_overlay.hpp"
#include "ui/screens/hub_view/screen.hpp"
#include "ui/screens/items_view/items_view.hpp"
#include "ui/screens/map_import/modal.hpp"
#include "ui/screens/new_game/new_game.hpp"
#include "ui/screens/options/options.hpp"
#include "ui/screens/options/rows.hpp"
#include "ui/screens/options/slots.hpp"
#include "ui/screens/saves/book.hpp"
#include "ui/screens/update_view/update_view.hpp"
#include "game/rules/save/codec.hpp"
#include "game/rules/save/folders.hpp"
#include "game/rules/save/load.hpp"
#include "ui/kit/controls/unit_sheet/card.hpp"
#include "ui/screens/options/push.hpp"
#include "game/rules/save/writer.hpp"
#include "game/rules/town/service.hpp"
#include "ui/screens/battle_view/battle_view.hpp"
#include "game/rules/ai/wear.hpp"
#include "ui/map/world_view/scroll.hpp"
#include "game/rules/ai/battles.hpp"
#include "game/rules/items/equip.hpp"
#include "ui/map/story/story.hpp"
#include "game/rules/save/error.hpp"
#include "services/hub/save_mod/save_mod.hpp"
#include "ui/screens/saves/lacking_box.hpp"
#include "ui/screens/summary/summary.hpp"
#include "ui/map/world_view/events.hpp"
#include "ui/screens/screen/map_next.hpp"
#include "ui/screens/building_view/view.hpp"
#include "ui/screens/evo_tree/model.hpp"
#include "authoring/difftest/runner.hpp"
#include "formats/qm/install/install.hpp"
#include "game/rules/recording/file.hpp"
#include "game/rules/recording/watch.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/screens/watch/watch.hpp"

namespace ui::snapshot {

namespace {

using Words = std::vector<std::string_view>;

bool env_one(const char* name) { return platform::env_text(name) == std::optional<std::string>("1"); }

std::optional<float> env_float(const char* name) { return platform::env_float(name); }

std::optional<uint64_t> word_count(const Words& w, size_t i) {
    return i < w.size() ? app::parse_count(w[i]) : std::nullopt;
}

std::optional<std::string> stage_load(App& app, const Words& w) {
    auto view = std::make_shared<saves::LoadView>(saves::LoadView::make(true));
    if (w.size() > 1 && w[1] == "cloud") view->cloud = true;
    if (w.size() > 1 && w[1] == "auto") {
        view->tab = rules::save::SaveKind::Auto;
        view->refresh();
    }
    if (auto row = word_count(w, 2)) view->selected = size_t(*row);
    app.screen = screen::Load{1, std::move(view)};
    return std::nullopt;
}

std::optional<std::string> stage_bench(App& app, const Words& w) {
    app.screen = screen::Options{};
    main_menu::open_group(main_menu::Group(3));
    if (w.size() < 2) {
        bench::snapshot_stage("choice");
        return std::nullopt;
    }
    if (w[1] == "run") {
        BenchHost host(app);
        return bench::start_run(host, w.size() > 2 && w[2] == "all", std::nullopt, false, false);
    }
    bench::snapshot_stage(w[1]);
    return std::nullopt;
}

std::optional<std::string> stage_editor(App& app, const Words& w) {
    app.open_editor();
    if (w.size() < 2 || !app.editor) return std::nullopt;
    auto at = index_of(app.scenarios, w[1]);
    if (auto* err = std::get_if<std::string>(&at)) return *err;
    std::optional<std::string> arg;
    if (w.size() > 2) arg = std::string(w[2]);
    app.editor->open_for_snapshot(app.scenarios[std::get<size_t>(at)].path, std::move(arg));
    return std::nullopt;
}

std::optional<std::string> stage_options(App& app, const Words& w) {
    app.screen = screen::Options{};
    if (w.size() > 1)
        if (auto group = main_menu::group_from_name(w[1])) {
            main_menu::open_group(group);
            if (auto help = platform::env_text("MORVEK_SCENE_HELP")) main_menu::scene_help(platform::trim(*help));
        }
    if (auto scroll = env_float("MORVEK_SCENE_SCROLL")) main_menu::ADV_SCROLL.slot() = *scroll;
    return std::nullopt;
}

std::optional<std::string> stage_custom_battle(App& app, const Words& w) {
    app.open_custom();
    ScreenResult round = app.custom_round();
    auto* battle = round ? round->get<screen::CustomBattle>() : nullptr;
    if (!battle || !battle->view) return std::string("no custom battle");
    if (w.size() > 1 && w[1] == "watch") {
        battle->view->watch = true;
        const auto speed = w.size() > 2 ? app::parse_count(w[2]) : std::nullopt;
        battle->view->speed = speed && *speed <= 255 ? uint8_t(*speed) : uint8_t(4);
    }
    app.screen = std::move(*round);
    return std::nullopt;
}

void stage_import_notice(App& app) {
    app.screen = screen::ScenarioSelect{};
    std::vector<std::string> lines{
        i18n::fill(i18n::tr("Maps added: {n}"), {{"n", "2"}}), "Fresh.QMm, Other.QMm",
        i18n::fill(i18n::tr("«{file}» uses units or items that are not in your game ({ids}): it needs a mod, and it "
                            "may work wrongly. It cannot be started."),
                   {{"file", "Mod.QMm"}, {"ids", "units 104; items 35"}})};
    map_import::MODAL.with_borrow_mut([&](std::optional<map_import::Modal>& m) {
        m = map_import::Notice{std::string(i18n::tr("Add a map…")), std::move(lines)};
    });
}

// The offer of the mod an autumn campaign's save needs, at STATE.
void stage_load_lacking(App& app, std::optional<std::string_view> state) {
    namespace sm = hub::save_mod;
    const rules::map_refs::Unknown ids{{104, 105, 106}, {35}};
    const rules::save::SaveError e(rules::save::SaveError::MissingContent{"Осенний поход", std::nullopt, ids});
    std::string why = e.text();
    if (why.ends_with('.')) why.pop_back();
    app.load_error = i18n::fill(i18n::tr("Cannot load: {e}."), {{"e", why}});
    lacking::Lacking l;
    l.save = "Осенний поход.mvsave";
    l.name = "Осенний поход";
    l.ids = ids.text();
    const std::string_view s = state.value_or("");
    const std::string mod = "dozevazev";
    if (s == "downloadable" || s == "confirm") {
        l.need = sm::Recorded{mod, ""};
        l.offer = sm::Downloadable{mod, 14'300'000};
        l.ask = s == "confirm";
    } else if (s == "installed" || s == "installed-long") {
        l.need = sm::Recorded{mod, ""};
        l.offer = sm::Installed{mod};
    } else {
        l.need = sm::Unidentified{};
        l.offer = sm::Unidentified{};
    }
    if (!std::holds_alternative<sm::Unidentified>(l.offer))
        l.title = s == "installed-long" ? "Vuzedade: расширенное издание для долгих походов" : "Vuzedade";
    l.refresh_message();
    app.lacking = std::move(l);
    app.lacking_box = saves::lacking_box(&*app.lacking, app.mod_switch.has_value());
    app.screen = screen::Load{1, std::make_shared<saves::LoadView>(saves::LoadView::make(true))};
}

// MORVEK_SCENE_MOD_BUSY: a mod switch that never ends, so the scenario
// list shows a mod being prepared. Its sending end lives for the run.
void stage_mod_busy(App& app) {
    static std::optional<app::OneShot<ModBuilt>::Sender> held;
    auto [tx, rx] = app::OneShot<ModBuilt>::make();
    held.emplace(std::move(tx));
    app.mod_switch = App::ModSwitch{std::nullopt, std::move(rx)};
}

// The menu and tool scenes; none when the keyword names a game scene.
std::optional<std::optional<std::string>> menu_scene(App& app, std::string_view scene, const Words& w) {
    const std::string_view key = w[0];
    if (key == "title") return std::optional<std::string>();
    if (key == "fonts") {
        FONTS.slot() = true;
        return std::optional<std::string>();
    }
    if (auto hub = hub_scene(scene)) {
        app.screen = std::move(*hub);
        return std::optional<std::string>();
    }
    if (key == "load") return stage_load(app, w);
    if (key == "bench") return stage_bench(app, w);
    if (key == "update") {
        update_view::stage_offer();
        return std::optional<std::string>();
    }
    if (key == "editor") return stage_editor(app, w);
    if (key == "custom") {
        app.open_custom();
        return std::optional<std::string>();
    }
    if (key == "authors") {
        double seconds = 25;
        if (w.size() > 1)
            if (auto v = platform::parse_float(platform::trim(w[1]))) seconds = *v;
        app.screen = screen::Authors{clock::now() - seconds};
        return std::optional<std::string>();
    }
    if (key == "options") return stage_options(app, w);
    if (key == "tutorial") {
        // The offer draws the map New game would decide on; when none is
        // due it gives the scenario list, as in play.
        (void)new_game::tutorial_map(app.scenarios);
        app.screen = screen::TutorialOffer{};
        return std::optional<std::string>();
    }
    if (key == "scenarios") {
        if (w.size() > 1) new_game::set_pick(w[1]);
        if (env_one("MORVEK_SCENE_MOD_BUSY")) stage_mod_busy(app);
        app.screen = screen::ScenarioSelect{};
        return std::optional<std::string>();
    }
    if (key == "load-lacking") {
        stage_load_lacking(app, w.size() > 1 ? std::optional<std::string_view>(w[1]) : std::nullopt);
        return std::optional<std::string>();
    }
    if (key == "import-notice") {
        stage_import_notice(app);
        return std::optional<std::string>();
    }
    if (key == "custom-battle") return stage_custom_battle(app, w);
    if (key == "watch") return stage_watch(app, w.size() > 1 ? std::optional<std::string_view>(w[1]) : std::nullopt);
    if (key == "replay") return stage_replay(app, w.size() > 1 ? std::optional<std::string_view>(w[1]) : std::nullopt);
    if (key == "holiday-welcome") {
        holiday_windows::GREETING.slot() = true;
        return std::optional<std::string>();
    }
    return std::nullopt;
}

void centre_on(App& app, const rules::playthrough::Game& g, int32_t x, int32_t y);

// The staged pointer over the first hostile army, its tooltip showing;
// with MORVEK_SCENE_ARMY_DEAD two of its troops show as fallen.
void hover_army(App& app) {
    rules::playthrough::Game& g = *app.game;
    const auto& armies = g.world.armies;
    const auto it = std::find_if(armies.begin(), armies.end(), [](const auto& a) { return a.attitude < 0; });
    if (it == armies.end()) {
        diag::log("MORVEK_SCENE_ARMY_HOVER: no enemy army on the map");
        return;
    }
    const size_t index = size_t(it - armies.begin());
    const auto [x, y] = it->tile(g.world.tiles());
    centre_on(app, g, x, y);
    if (env_one("MORVEK_SCENE_ARMY_DEAD")) {
        auto& troops = g.world.armies[index].troops;
        if (troops.size() > 1) {
            troops[1].hurt = rules::ai::troop_max_hp(*g.content, troops[1]);
            troops[1].died_at = 0;
        }
        if (troops.size() > 2) troops[2].died_at = 0;
    }
    (void)g.look_around();
    if (auto at = world_view::army_pointer(g, index)) frame_input::POINTER.slot() = mapped::Point{at->x, at->y};
}

// The battle on screen, the game's or the custom one.
battle_view::BattleView* battle_on_screen(App& app, bool custom_too) {
    if (auto* b = app.screen.get<screen::Battle>()) return b->view.get();
    if (auto* b = app.screen.get<screen::CustomBattle>(); b && custom_too) return b->view.get();
    return nullptr;
}

// The town or building window on screen, its state made as its first frame
// would make it.
building_view::BuildingView* town_on_screen(App& app) {
    auto* b = app.screen.get<screen::Building>();
    if (!b) return nullptr;
    if (!b->view) {
        b->view = std::make_shared<building_view::BuildingView>();
        b->view->tab = b->tab;
    }
    return b->view.get();
}

// The switches that shape what a scene shows, after the scene is built.
void after_scene(App& app) {
    if (platform::env_text("MORVEK_SCENE_ARMY_HOVER") && app.game) hover_army(app);
    const auto exit = platform::env_text("MORVEK_SCENE_BATTLE_EXIT");
    if (auto* view = battle_on_screen(app, true); view && exit && (*exit == "1" || *exit == "plain"))
        view->exit_open = true;
    if (auto* view = battle_on_screen(app, false); view && env_one("MORVEK_SCENE_BATTLE_CODE"))
        view->copy_battle_code();
    if (auto* view = battle_on_screen(app, true); view && env_one("MORVEK_SCENE_BATTLE_RESTART"))
        view->exit_open = view->exit_confirm = true;
    if (auto text = platform::env_text("MORVEK_SCENE_DESCRIPTION")) new_game::SCENE_TEXT.slot() = *text;
    if (auto v = env_float("MORVEK_SCENE_DESC_SCROLL")) new_game::DESC_SCENE.slot() = *v;
    if (env_one("MORVEK_SCENE_RULES")) {
        new_game::RULES_OPEN.slot() = true;
        if (auto v = env_float("MORVEK_SCENE_SCROLL")) new_game::RULES_SCROLL.slot() = *v;
    }
    if (auto filter = platform::env_text("MORVEK_SCENE_FILTER")) {
        items_view::FILTER.slot() = *filter;
        if (auto* town = town_on_screen(app)) town->filter = *filter;
    }
    if (auto view = platform::env_text("MORVEK_SCENE_PACK_VIEW"))
        if (auto pv = parse_pack_view(*view)) {
            items_view::GROUP.slot() = pv->group;
            items_view::SORT.slot() = pv->sort;
            if (auto* town = town_on_screen(app)) town->group = pv->group;
        }
    if (auto commands = platform::env_text("MORVEK_SCENE_CONSOLE")) run_console(app, *commands);
    if (auto line = platform::env_text("MORVEK_SCENE_CONSOLE_LINE")) {
        app.console.open = true;
        app.console.line = *line;
    }
}

std::optional<int32_t> env_signed(const char* name) {
    auto text = platform::env_text(name);
    return text ? parse_signed(*text) : std::nullopt;
}

// "a,b,c": the pieces that read as 32-bit ids.
std::vector<uint32_t> id_list(std::string_view text) {
    std::vector<uint32_t> out;
    for (std::string_view piece : split(text, ','))
        if (auto id = platform::parse_u32(platform::trim(piece))) out.push_back(*id);
    return out;
}

// The first member wears one item of each bonus the hero does not have yet.
void dress_for_bonuses(rules::playthrough::Game& g) {
    if (g.squad.empty()) return;
    const rules::content::Content& c = *g.content;
    std::vector<qm::data::Bonus> seen = g.hero().stats(c).abilities;
    rules::units::Unit& first = g.squad[0];
    for (const auto& item : c.items) {
        if (!item.bonus || std::find(seen.begin(), seen.end(), *item.bonus) != seen.end()) continue;
        const auto slot = rules::items::slot_for(c, first, item.global_index);
        if (!slot || *slot >= first.items.size()) continue;
        first.items[*slot] = item.global_index;
        seen.push_back(*item.bonus);
    }
}

// The variables that shape a staged game, in their fixed order.
void shape_game(App& app, rules::playthrough::Game& g) {
    const rules::content::Content& c = *g.content;
    if (env_one("MORVEK_SCENE_MAX")) {
        auto s = g.rule_settings();
        s.max_ai = true;
        g.set_rule_settings(s);
    }
    if (auto b = platform::env_text("MORVEK_SCENE_BENCHED"))
        if (auto n = platform::parse_unsigned(*b); n && *n >= 1 && *n < g.squad.size())
            g.squad[*n].battle_disabled = true;
    if (auto f = platform::env_text("MORVEK_SCENE_FORMATION")) {
        const std::string_view v = platform::trim(*f);
        if (v == "clicks") app.audio.settings.formation_controls = unit_drag::Controls::Clicks;
        else if (v == "drag") app.audio.settings.formation_controls = unit_drag::Controls::Drag;
        else if (v == "both") app.audio.settings.formation_controls = unit_drag::Controls::Both;
    }
    if (env_one("MORVEK_TOUCHPAD")) {
        touchpad::OFFSCREEN.slot() = true;
        app.audio.settings.touchpad = true;
    }
    if (auto v = env_float("MORVEK_SCENE_TRAIT_SCROLL")) unit_sheet::SCENE_TRAIT_SCROLL.slot() = *v;
    if (env_one("MORVEK_SCENE_BONUS_ITEMS")) dress_for_bonuses(g);
    if (platform::env_text("MORVEK_SCENE_QUIET")) (void)g.drain_events();
    if (auto p = env_signed("MORVEK_SCENE_HURT"))
        for (size_t i = 0; i < g.squad.size(); ++i) g.squad[i].hp = hurt_hp(g.squad[i].max_hp(c), *p, i);
    if (auto t = platform::env_text("MORVEK_SCENE_TARGET"))
        if (auto id = platform::parse_u32(platform::trim(*t)))
            world_view::TARGETING.slot() = world_view::Targeting{true, *id};
    if (auto list = platform::env_text("MORVEK_SCENE_SPELLS")) {
        const std::vector<uint32_t> ids = id_list(*list);
        rules::units::SpellSlots slots{};
        for (size_t k = 0; k < ids.size() && k < slots.size(); ++k)
            slots[k] = rules::units::SpellSlot{ids[k], g.now() + 600 + 1440 * uint64_t(k)};
        for (rules::units::Unit& u : g.squad) {
            u.spells = slots;
            u.drain = 20;
        }
        const bool endless = env_one("MORVEK_SCENE_SPELLS_ENDLESS");
        for (auto& army : g.world.armies)
            for (auto& troop : army.troops) {
                troop.spells = slots;
                if (endless)
                    for (auto& s : troop.spells)
                        if (s) s->until = 1'036'800'000;
            }
    }
    if (auto p = platform::env_text("MORVEK_SCENE_POTION"); p && !p->empty()) {
        const auto& items = c.items;
        const auto potion = std::find_if(items.begin(), items.end(),
                                         [](const auto& i) { return i.type == qm::data::ArtefactType::Potion; });
        if (potion != items.end())
            for (rules::units::Unit& u : g.squad) u.potions.push_back(potion->global_index);
    }
    if (auto list = platform::env_text("MORVEK_SCENE_ITEMS"))
        for (uint32_t id : id_list(*list)) (void)g.pack.add(id);
    if (auto list = platform::env_text("MORVEK_SCENE_PACK_AT")) {
        for (std::string_view pair : split(*list, ','))
            if (const size_t colon = pair.find(':'); colon != std::string_view::npos) {
                auto slot = app::parse_count(pair.substr(0, colon));
                auto id = app::parse_count(pair.substr(colon + 1));
                if (slot && id && *id <= UINT32_MAX)
                    (void)g.pack.set(size_t(std::min<uint64_t>(*slot, 255)), uint32_t(*id));
            }
    }
    if (auto held = platform::env_text("MORVEK_SCENE_HELD"))
        if (auto id = platform::parse_u32(platform::trim(*held))) g.held_item = *id;
    if (auto d = platform::env_text("MORVEK_SCENE_DEBUG"); d && !d->empty()) app.map_view.debug_on = true;
}

world_view::MapPoint tile_centre(const rules::playthrough::Game& g, int32_t x, int32_t y) {
    const auto [px, py] = g.world.tiles().center(x, y);
    return world_view::MapPoint{px, py};
}

void centre_on(App& app, const rules::playthrough::Game& g, int32_t x, int32_t y) {
    app.map_view.free_centre = tile_centre(g, x, y);
}

// MORVEK_TRAILER_TARGET "X,Y": split at the first ",", both trimmed signed.
std::variant<world_view::MapPoint, std::string> look_target(const rules::playthrough::Game& g, std::string_view text) {
    const auto xy = parse_signed_pair(text, ',');
    if (!xy) return std::string(xy.error() == PairSide::First ? "bad target x" : "bad target y");
    return tile_centre(g, xy.value().first, xy.value().second);
}

// Hands the scene's game to the App. That forgets the view's shows and its
// centre, so the scene's own centre and look target are set after it.
void hand_over(App& app, rules::playthrough::Game&& g, std::optional<world_view::MapPoint> centre,
               std::optional<world_view::MapPoint> look) {
    app.content = g.content;
    app.set_game(std::move(g));
    if (look) {
        trailer::TARGET.slot() = *look;
        app.map_view.forget_shows();
    }
    app.map_view.free_centre = centre;
}

// The game built for a scene: from the named install map, with the
// experimental switches and the scripted events' fixed seed.
std::variant<rules::playthrough::Game, std::string> build_game(App& app, std::string_view map) {
    auto at = index_of(app.scenarios, map);
    if (auto* err = std::get_if<std::string>(&at)) return *err;
    if (!app.install_content) return std::string("no install content");
    const ScenarioEntry& entry = app.scenarios[std::get<size_t>(at)];
    if (!entry.scenario) return "no map " + std::string(map) + " in the install";
    auto content = app.install_content;
    if (const auto& rules = new_game::EXPERIMENTAL.slot())
        content = std::make_shared<const rules::content::Content>(content->with_experimental(*rules));
    rules::playthrough::Game g = rules::playthrough::Game::from_scenario(content, *entry.scenario, 0);
    g.event_rng = 0x5EED;
    return g;
}

// The scene's game: the MORVEK_SCENE_SAVE save when one is named (the map
// word then only has to be there), else a game of the install's map.
std::variant<rules::playthrough::Game, std::string> staged_game(App& app, std::string_view map) {
    const auto save = platform::env_text("MORVEK_SCENE_SAVE");
    if (!save || save->empty()) return build_game(app, map);
    const auto context = app.save_context();
    auto loaded = rules::save::load(*save, app.content, context ? &*context : nullptr);
    if (!loaded) return "cannot load the save " + *save + ": " + loaded.error().text();
    rules::playthrough::Game g = std::move(loaded.value());
    main_menu::follow_settings(app.audio.settings, g);
    return g;
}

// The saves root a staged write may use: the one MORVEK_SAVE_DIR names and
// the saves folder takes, never the player's own (the fallback taken when
// the variable is empty or names a file).
std::optional<std::filesystem::path> staging_root() {
    const auto chosen = platform::env_text("MORVEK_SAVE_DIR");
    const auto root = rules::save::default_dir();
    if (!chosen || chosen->empty() || !root || *root != std::filesystem::path(*chosen)) return std::nullopt;
    if (const auto app_dir = platform::app_dir()) {
        std::error_code a, b;
        const auto mine = std::filesystem::weakly_canonical(*root, a);
        const auto players = std::filesystem::weakly_canonical(*app_dir / "saves", b);
        if (a || b || mine == players) return std::nullopt;
    }
    return root;
}

// Writes a game of the map into its save slot, so the class screen shows
// a game in progress. Only into a save folder of the run's own: a staged
// game never lands among the player's saves.
std::optional<std::string> seed_map_slot(App& app, size_t index) {
    if (!staging_root())
        return std::string("MORVEK_SCENE_SLOT writes a game: set MORVEK_SAVE_DIR to a folder of the run's own");
    if (!app.install_content) return std::string("no install content");
    auto built = build_game(app, app.scenarios[index].path.filename().string());
    if (auto* err = std::get_if<std::string>(&built)) return *err;
    rules::playthrough::Game& g = std::get<rules::playthrough::Game>(built);
    const ScenarioEntry& entry = app.scenarios[index];
    auto ref = rules::save::of_map(entry.path, entry.path.filename().string());
    if (!ref) return ref.error().text;
    g.set_map(ref->first, ref->second);
    g.event_rng = 0x5EED;
    const auto games = rules::save::games_dir();
    if (!games) return std::string("no save folder");
    auto written = rules::save::write_map_slot(*games, rules::save::date_name(g.clock.minutes), g);
    if (!written) return written.error().text();
    return std::nullopt;
}

void explore_all(rules::playthrough::Game& g) {
    for (int32_t y = 0; y < g.fog.h; ++y)
        for (int32_t x = 0; x < g.fog.w; ++x) (void)g.fog.mark(x, y);
}

// Puts a fresh unit of the content's id at the level in member i's slot;
// false when the content has no such unit. The hero (member 0) draws no wage.
bool replace_member(rules::playthrough::Game& g, size_t i, uint32_t id, int32_t level) {
    if (!g.content->try_unit(id)) return false;
    rules::units::Unit u = rules::units::Unit::create(*g.content, id, g.squad[i].slot);
    u.level = level;
    if (i == 0) u.wage_kind = rules::content::WageKind(0);
    g.squad[i] = std::move(u);
    return true;
}

// "army:MAP:INDEX:UNIT:LEVEL" and the member's variables.
std::optional<std::string> dress_member(rules::playthrough::Game& g, size_t index, std::optional<std::string_view> unit,
                                        std::optional<std::string_view> level) {
    const rules::content::Content& c = *g.content;
    if (unit)
        if (auto id = platform::parse_u32(platform::trim(*unit)))
            if (!replace_member(g, index, *id, (level ? parse_signed(*level) : std::nullopt).value_or(2)))
                return std::string("no such unit");
    rules::units::Unit& member = g.squad[index];
    if (platform::env_text("MORVEK_SCENE_SIGN_OFF")) member.sign_off = true;
    if (env_one("MORVEK_SCENE_DEAD")) member.hp = 0;
    if (auto wear = platform::env_text("MORVEK_SCENE_WEAR"))
        for (uint32_t item : id_list(*wear))
            if (auto slot = rules::items::slot_for(c, member, item); slot && *slot < member.items.size())
                member.items[*slot] = item;
    if (auto evo = platform::env_text("MORVEK_SCENE_EVO"))
        evo_tree::open(c, index, member.def, platform::trim(*evo) == "web");
    return std::nullopt;
}

// "building:MAP:N:TAB": the tab by its word; the store's shelves hold every item.
void open_building_tab(rules::playthrough::Game& g, size_t location, std::string_view word,
                       building_view::BuildingView& view) {
    namespace bv = building_view;
    if (word == "barracks") view.tab = bv::TAB_BARRACKS;
    else if (word == "garrison") view.tab = bv::TAB_GARRISON;
    else if (word == "store") {
        view.tab = bv::TAB_STORE;
        auto& stock = g.world.locations[location].treasure;
        stock.clear();
        for (const auto& item : g.content->items) stock.push_back(item.global_index);
    } else if (word == "market") view.tab = bv::TAB_MARKET;
    else if (word == "market-pack") {
        view.tab = bv::TAB_MARKET;
        view.selling = true;
    } else if (word == "sanctuary") view.tab = bv::TAB_SANCTUARY;
}

// MORVEK_SCENE_PREVIEW's tip of `id` at the staged pointer; none without
// a pointer, or for an item the content lacks (said in the log).
std::optional<dialog::PinnedTip> preview_at_pointer(const rules::content::Content& c, uint32_t id,
                                                    dialog::TipKind kind) {
    const auto p = pointer();
    if (!p) return std::nullopt;
    if (kind == dialog::TipKind::Item && !c.try_item(id)) {
        diag::log("MORVEK_SCENE_PREVIEW: no item " + std::to_string(id) + " in the content");
        return std::nullopt;
    }
    return dialog::PinnedTip{id, kind, p->x, p->y};
}

// The message scene's dialog, from its variables.
dialog::Dialog message_dialog(const rules::content::Content& c) {
    dialog::Dialog d = dialog::Dialog::create(platform::env_text("MORVEK_SCENE_TITLE").value_or("Сообщение"));
    if (auto text = platform::env_text("MORVEK_SCENE_TEXT")) d.markup = *text;
    if (auto unit = platform::env_text("MORVEK_SCENE_UNIT"))
        if (auto id = platform::parse_u32(platform::trim(*unit))) d.picture = dialog::Portrait{*id};
    const auto amount = [&](const char* name, const char* label) {
        if (auto v = env_signed(name))
            d.lines.push_back(std::string(label) + (*v < 0 ? "- " : "+ ") + std::to_string(std::abs(int64_t(*v))));
    };
    amount("MORVEK_SCENE_GOLD", "Деньги ");
    amount("MORVEK_SCENE_MANA", "Мана ");
    if (auto v = platform::env_text("MORVEK_SCENE_ITEMS")) d.items_received = id_list(*v);
    if (auto v = platform::env_text("MORVEK_SCENE_LOST")) d.items_lost = id_list(*v);
    if (auto v = platform::env_text("MORVEK_SCENE_JOINED")) d.units_joined = id_list(*v);
    if (auto v = platform::env_text("MORVEK_SCENE_LEFT")) d.units_departed = id_list(*v);
    if (auto v = platform::env_text("MORVEK_SCENE_SPELLS")) d.spells_learnt = id_list(*v);
    if (env_one("MORVEK_SCENE_PREVIEW") && !d.items_received.empty())
        d.staged_tip = preview_at_pointer(c, d.items_received.front(), dialog::TipKind::Item);
    return d;
}

// The windows of meeting army `id` in event `n`, built as the map events
// build them when the hero meets that army: the event's question or window,
// then the meeting, which names the army's leader under its picture.
void meet_in_event(rules::playthrough::Game& g, uint16_t n, uint8_t id, std::deque<dialog::Dialog>& dialogs) {
    namespace ev = rules::events;
    bool met = false;
    const auto leader = platform::env_text("MORVEK_SCENE_LEADER");
    for (auto& a : g.world.armies)
        if (a.id == id) {
            met = true;
            if (leader) a.leader_name = *leader;
        }
    if (met && g.script) g.script->last_met = id;
    const qm::qmm::Event* e = g.script ? g.script->event(n) : nullptr;
    std::vector<ev::EventOutcome> outcomes;
    if (e && e->conditions.confirm_question != 0) {
        outcomes = {ev::Question{n}, ev::MeetingArmy{n, id}};
    } else {
        const bool message = e && !e->message.empty();
        outcomes.push_back(ev::Fired{n, message});
        if (message) outcomes.push_back(ev::MeetingArmy{n, id});
    }
    for (const ev::EventOutcome& o : outcomes) story::show(g, o, dialogs);
}

std::optional<std::string> game_scene(App& app, const Words& w) {
    if (w.size() < 2) return std::string("no map named");
    const std::string_view key = w[0];
    if (key == "classes") {
        auto at = index_of(app.scenarios, w[1]);
        if (auto* err = std::get_if<std::string>(&at)) return *err;
        if (env_one("MORVEK_SCENE_SLOT"))
            if (auto err = seed_map_slot(app, std::get<size_t>(at))) return err;
        if (env_one("MORVEK_SCENE_ASK")) new_game::HERO_ASK.slot() = true;
        app.screen = screen::ClassSelect{std::get<size_t>(at)};
        return std::nullopt;
    }
    auto built = staged_game(app, w[1]);
    if (auto* err = std::get_if<std::string>(&built)) return *err;
    rules::playthrough::Game g = std::move(std::get<rules::playthrough::Game>(built));
    shape_game(app, g);
    Screen next = screen::WorldMap{};
    std::optional<world_view::MapPoint> centre, look;
    const auto arg = [&](size_t i) { return i < w.size() ? std::optional<std::string_view>(w[i]) : std::nullopt; };
    if (key == "map") {
        if (auto text = arg(2); text && text->find(',') != std::string_view::npos) {
            const auto xy = parse_signed_pair(*text, ',');
            if (!xy) return std::string(xy.error() == PairSide::First ? "bad x" : "bad y");
            centre = tile_centre(g, xy.value().first, xy.value().second);
        }
        if (auto t = platform::env_text("MORVEK_TRAILER_TARGET")) {
            auto at = look_target(g, *t);
            if (auto* err = std::get_if<std::string>(&at)) return *err;
            look = std::get<world_view::MapPoint>(at);
        }
        if (auto e = platform::env_text("MORVEK_SCENE_EXPLORED"); e && platform::trim(*e) == "1") explore_all(g);
    } else if (key == "minimap") {
        explore_all(g);
        app.map_view.minimap_on = true;
    } else if (key == "hero" || key == "journal") {
        if (platform::env_text("MORVEK_SCENE_QUEST"))
            g.journal.record(rules::journal::EntryKind::Quest, 1, 1, "Защитить деревню Солёную от разбойников",
                             "Староста Тилион просит защитить деревню от разбойничьего отряда, который каждую ночь "
                             "нападает на рыбаков. Разбойники укрылись в старом форте на севере; до их прихода "
                             "осталось немного времени.");
        screen::Hero hero;
        if (auto t = arg(2))
            if (auto n = app::parse_count(*t); n && *n <= 4) hero.state.tab = uint8_t(*n);
        hero.state.reader = platform::env_text("MORVEK_SCENE_READER").has_value();
        hero.state.list_reader = platform::env_text("MORVEK_SCENE_LIST_READER").has_value();
        next = hero;
    } else if (key == "spells" || key == "spells-pages") {
        const size_t want = key == "spells" ? 15 : 20;
        g.spells.clear();
        for (const auto& s : g.content->spells)
            if (s.id <= 255 && g.spells.size() < want) g.spells.push_back(uint8_t(s.id));
        g.mana = env_signed("MORVEK_SCENE_MANA").value_or(500);
        screen::SpellBook book;
        if (key == "spells-pages") book.page = 1;
        next = book;
    } else if (key == "menu") {
        next = screen::Menu{arg(2) == std::optional<std::string_view>("restart")};
    } else if (key == "save") {
        next = screen::Save{};
    } else if (key == "army") {
        screen::Army army;
        if (auto n = arg(2) ? app::parse_count(*arg(2)) : std::nullopt) {
            if (*n >= g.squad.size()) return std::string("no such squad member");
            if (auto err = dress_member(g, size_t(*n), arg(3), arg(4))) return err;
            army.selection.picked = size_t(*n);
        }
        next = std::move(army);
    } else if (key == "building") {
        auto n = arg(2) ? app::parse_count(*arg(2)) : std::nullopt;
        if (!n) return std::string("no index given");
        if (*n >= g.world.locations.size()) return std::string("no such building");
        const auto tab = rules::town::first_tab(g.world.locations[*n], *g.content);
        if (!tab) return std::string("the building has no window");
        const auto [x, y] = g.world.locations[*n].tile;
        centre = tile_centre(g, x, y);
        g.location = *n;
        (void)g.drain_events();
        std::vector<rules::playthrough::Event> took;
        auto view = std::make_shared<building_view::BuildingView>();
        view->tab = uint8_t(*tab);
        if (auto t = arg(3)) open_building_tab(g, size_t(*n), *t, *view);
        if (auto entry = arg(4) ? app::parse_count(*arg(4)) : std::nullopt) {
            if (view->tab != building_view::TAB_MAIN) view->selected = size_t(*entry);
            else if (platform::env_text("MORVEK_SCENE_TAKE")) {
                const std::vector<uint16_t> hall = g.hall_here();
                if (*entry < hall.size()) {
                    auto taken = g.take_hall_entry(hall[*entry]);
                    if (!taken) return taken.error().debug();
                    took = std::move(*taken);
                }
            }
        }
        if (auto sel = platform::env_text("MORVEK_SCENE_SELECT"))
            if (auto m = app::parse_count(platform::trim(*sel)); m && *m < g.squad.size())
                view->picked = building_view::Picked{0, size_t(*m)};
        next = screen::Building{view, view->tab};
        // What the taking set off answers as the map would.
        if (!took.empty())
            if (ScreenResult answer =
                    map_screen(world_view::handle_events(g, std::move(took), app.notice, app.dialogs)))
                next = std::move(*answer);
    } else if (key == "battle") {
        auto n = arg(2) ? app::parse_count(*arg(2)) : std::nullopt;
        if (!n) return std::string("no index given");
        if (*n >= g.world.armies.size()) return std::string("no such army");
        g.foe = rules::playthrough::ArmyFoe{*n};
        const bool to_end = platform::env_text("MORVEK_SCENE_BATTLE_END").has_value();
        if (to_end && !g.squad.empty()) g.squad[0].level = std::max(g.squad[0].level, 3);
        if (auto hero = platform::env_text("MORVEK_SCENE_HERO")) {
            const auto id = platform::parse_u32(*hero);
            if (!id || g.squad.empty() || !replace_member(g, 0, *id, std::max(g.squad[0].level, to_end ? 3 : 1)))
                return std::string("no such unit");
        }
        const bool retreat = g.can_retreat();
        rules::battle::Battle b = g.start_battle();
        if (to_end) (void)b.hero_auto_play_to_end();
        auto view = std::make_shared<battle_view::BattleView>(battle_view::BattleView::create(std::move(b)));
        view->can_retreat = retreat;
        next = screen::Battle{std::move(view)};
    } else if (key == "settings") {
        next = screen::Settings{};
        if (arg(2) == std::optional<std::string_view>("keys")) main_menu::open_keys();
        else if (auto group = arg(2) ? main_menu::group_from_name(*arg(2)) : std::nullopt) main_menu::open_group(group);
    } else if (key == "defeat") {
        app.dialogs.push_back(dialog::Dialog::defeat_window(true));
    } else if (key == "report") {
        rules::playthrough::DayReport report;
        const auto day = arg(2) ? parse_signed(*arg(2)) : std::nullopt;
        report.day = uint64_t(std::max<int32_t>(0, day.value_or(19260)));
        app.dialogs.push_back(dialog::Dialog::day_report(g, report));
    } else if (key == "chronicle" || key == "summary") {
        auto at = index_of(app.scenarios, w[1]);
        if (auto* err = std::get_if<std::string>(&at)) return *err;
        sample_record(g, app.scenarios[std::get<size_t>(at)].title);
        if (key == "chronicle") {
            screen::Hero hero;
            hero.state.tab = 4;
            next = hero;
        } else {
            const bool defeat = arg(2) == std::optional<std::string_view>("defeat");
            ScreenResult page = summary::open(g, defeat ? 3 : 0, defeat);
            if (!page) return std::string("no chronicle");
            next = std::move(*page);
        }
    } else if (key == "walk") {
        const auto text = arg(2);
        if (!text || text->find(',') == std::string_view::npos) return std::string("no offset dx,dy");
        const auto dxy = parse_signed_pair(*text, ',');
        if (!dxy) return std::string(dxy.error() == PairSide::First ? "bad dx" : "bad dy");
        const auto [dx, dy] = dxy.value();
        (void)g.look_around();
        const auto [hx, hy] = g.tile();
        if (!g.set_destination(int32_t(int64_t(hx) + dx), int32_t(int64_t(hy) + dy)))
            return std::string("no way there");
    } else if (key == "clash") {
        explore_all(g);
        if (g.world.armies.size() >= 2) (void)rules::ai::ai_battle(g, 0, false, 1);
    } else if (key == "victory") {
        const auto gold = arg(2) ? parse_signed(*arg(2)) : std::nullopt;
        rules::playthrough::BattleResult r;
        r.outcome = rules::playthrough::WonNothing{};
        r.gold = gold.value_or(160);
        if (arg(3) == std::optional<std::string_view>("loot")) {
            for (const auto& item : g.content->items) r.items.push_back(item.global_index);
            if (!r.items.empty()) r.mana = 50;
        }
        if (!g.world.armies.empty()) r.foe = rules::playthrough::FoeArmy{std::string(g.world.armies[0].shown_name())};
        if (auto d = dialog::Dialog::victory(r)) app.dialogs.push_back(std::move(*d));
    } else if (key == "message") {
        app.dialogs.push_back(message_dialog(*g.content));
    } else if (key == "event") {
        const auto n = arg(2) ? app::parse_count(*arg(2)) : std::nullopt;
        if (!n || *n > UINT16_MAX) return std::string("no index given");
        dialog::Dialog d = story::event_dialog(g, uint16_t(*n), false);
        if (auto v = platform::env_text("MORVEK_SCENE_LOST")) d.items_lost = id_list(*v);
        if (auto v = platform::env_text("MORVEK_SCENE_JOINED")) d.units_joined = id_list(*v);
        if (auto v = platform::env_text("MORVEK_SCENE_LEFT")) d.units_departed = id_list(*v);
        if (auto v = platform::env_text("MORVEK_SCENE_EVENT_SCROLL"))
            if (auto c = app::parse_count(platform::trim(*v))) d.scroll = size_t(*c);
        if (auto v = platform::env_text("MORVEK_SCENE_EVENT_TEXT"); v && d.markup) d.markup = *v;
        app.dialogs.push_back(std::move(d));
        if (auto m = platform::env_text("MORVEK_SCENE_MEET"))
            if (auto army = app::parse_count(platform::trim(*m)); army && *army <= 255)
                meet_in_event(g, uint16_t(*n), uint8_t(*army), app.dialogs);
    } else if (key == "learn") {
        dialog::Dialog d = dialog::Dialog::create(std::string(i18n::tr("Hermit's gift")));
        if (auto ids = arg(2)) d.spells_learnt = id_list(*ids);
        else
            for (const auto& spell : g.content->spells) d.spells_learnt.push_back(spell.id);
        g.mana = 0;
        if (const auto preview = platform::env_text("MORVEK_SCENE_PREVIEW")) {
            const std::string_view v = *preview;
            if (v == "1" && !d.spells_learnt.empty())
                d.staged_tip = preview_at_pointer(*g.content, d.spells_learnt.front(), dialog::TipKind::Spell);
            else if (v.starts_with("item:"))
                if (auto id = platform::parse_u32(platform::trim(v.substr(5))))
                    d.staged_tip = preview_at_pointer(*g.content, *id, dialog::TipKind::Item);
        }
        app.dialogs.push_back(std::move(d));
    } else {
        return "unknown scene " + std::string(key);
    }
    // The common end: the screen, a look around, then the game handed over.
    app.screen = std::move(next);
    (void)g.look_around();
    // One scroll for the options, the key list and the rules list alike.
    if (auto v = env_float("MORVEK_SCENE_SCROLL"))
        main_menu::ADV_SCROLL.slot() = hotkeys::SCROLL.slot() = new_game::RULES_SCROLL.slot() = *v;
    if (auto show = platform::env_text("MORVEK_SCENE_SHOW")) {
        const std::vector<std::string_view> parts = split(*show, ',');
        std::array<int32_t, 3> v{};
        bool ok = parts.size() == 3;
        for (size_t i = 0; ok && i < 3; ++i)
            if (auto n = parse_signed(parts[i])) v[i] = *n;
            else ok = false;
        // The reach never passes the map's own size.
        const rules::map::TileMap& m = g.world.tiles();
        if (ok) g.reveal_area(v[0], v[1], std::clamp(v[2], 0, std::max(m.width, m.height)));
    }
    hand_over(app, std::move(g), centre, look);
    return std::nullopt;
}

}  // namespace

ScreenResult hub_scene(std::string_view scene) {
    const auto hub = app::parse_hub_scene(scene);
    if (!hub) return std::nullopt;
    auto view = std::make_shared<hub_view::HubView>(hub_view::HubView::make());
    view->stage(hub->tab, hub->pick);
    if (hub->search) view->search_for_snapshot(*hub->search);
    return Screen(screen::Hub{false, std::move(view)});
}

std::variant<size_t, std::string> index_of(const std::vector<ScenarioEntry>& maps, std::string_view name) {
    for (size_t i = 0; i < maps.size(); ++i)
        if (maps[i].path.filename().string() == name) return i;
    return "no map " + std::string(name) + " in the install";
}

void sample_record(rules::playthrough::Game& g, const std::string& title) {
    namespace ch = rules::chronicle;
    const uint64_t now = g.now();
    ch::Chronicle c;
    c.start(title, now);
    std::vector<uint16_t> texts;
    if (g.script)
        for (size_t n = 1; n <= g.script->count() && n <= UINT16_MAX; ++n)
            if (const auto* e = g.script->event(uint16_t(n)); e && !platform::trim(e->message).empty())
                texts.push_back(uint16_t(n));
    const auto [hx, hy] = g.tile();
    const rules::content::Content& content = *g.content;
    for (uint64_t d = 0; d < 4; ++d) {
        const uint64_t day = now + d * 1440;
        for (int32_t i = 0; i < 40; ++i) {
            const int32_t x = hx - 6 + 2 * int32_t(d) + i % 16, y = hy + int32_t(d) + i / 16;
            c.route_step(day + 60 + 9 * uint64_t(i), x, y);
            if (x >= 0 && y >= 0 && x < g.fog.w && y < g.fog.h) (void)g.fog.mark(x, y);
        }
        for (size_t k = d; k < texts.size(); k += 4) c.note_text(day + 300 + k, texts[k]);
        if (d == 1) {
            const uint16_t first = texts.empty() ? 1 : texts[0];
            c.note_text(day + 320, first);
            c.note_answer(day + 320, first, true);
        }
        // A varied day: a battle, a first visit, hires, a level, and on the
        // last day a spell and a find; each evening the noon's accounts.
        c.record(day + 500, ch::Battle{{hx, hy}, ch::FoeRef{ch::foe_ref::Army{0}}, true, uint32_t(d), 3 + uint32_t(d)});
        if (d == 1 && !g.world.locations.empty()) c.record(day + 505, ch::FirstVisit{0});
        if (!content.units.empty()) c.record(day + 520, ch::Hired{content.units.front().global_index, 2});
        c.record(day + 521, ch::LevelUp{2 + int32_t(d)});
        if (d == 3) {
            if (!content.spells.empty()) c.record(day + 540, ch::SpellLearned{uint32_t(content.spells.front().id)});
            if (!content.items.empty()) c.record(day + 541, ch::ArtefactFound{content.items.front().global_index});
        }
        c.record(day + 720, ch::Noon{800 + 150 * int32_t(d), 150, 40});
    }
    g.chronicle = std::move(c);
}

int32_t hurt_hp(int32_t max_hp, int32_t percent, size_t member) {
    // In 64 bits: a far member (any past 2^31 / 15 is at the floor anyway) never wraps.
    const int64_t p = std::clamp<int64_t>(int64_t(percent) - 15 * int64_t(std::min<size_t>(member, 200000000)), 0, 100);
    return int32_t(std::max<int64_t>(1, int64_t(max_hp) * p / 100));
}

void run_console(App& app, std::string_view commands) {
    app.console.open = true;
    for (std::string_view piece : split(commands, ';')) {
        piece = platform::trim(piece);
        if (piece.empty()) continue;
        app.console.print("> " + std::string(piece), console::ECHO);
        if (ScreenResult next = app.run_cheat(std::string(piece))) app.screen = std::move(*next);
    }
}

namespace {

// One frame's worth of watching, the loop's step when it plays a replay.
constexpr float WATCH_TICK = 1.0f / 30.0f;
// An hour of watching at most: a replay that never gets there ends the scene.
constexpr int WATCH_TICKS = 30 * 3600;

using WatchState = watch::WatchState;

// Ticks the view while `going` holds; false when it never stopped.
template <class Going>
bool tick_while(watch::WatchView& view, Going going) {
    for (int i = 0; i < WATCH_TICKS; ++i) {
        if (!going(view.state)) return true;
        view.tick(WATCH_TICK);
    }
    return !going(view.state);
}

// A copy of the replay whose second keyframe no longer restores, and
// whose state hash just before it disagrees with the play.
base::Result<rules::recording::file::ReplayFile, std::string> damaged(const std::string& path) {
    namespace rr = rules::recording;
    auto file = rr::file::read(path);
    if (!file) return base::err(std::move(file).error());
    rr::file::ReplayFile f = std::move(file).value();
    if (f.segments.size() < 2) return base::err(std::string("no second keyframe"));
    // The entry just before the second keyframe is the first segment's last.
    if (auto& first = f.segments[0].entries; !first.empty())
        if (auto* h = std::get_if<rr::stream::StateHash>(&first.back().input)) h->hash ^= 1;
    f.segments[1].body = std::string(8, '\0');
    return f;
}

}  // namespace

std::optional<std::string> stage_watch(App& app, std::optional<std::string_view> steps) {
    const auto path = platform::env_text("MORVEK_WATCH");
    if (!path) return std::string("MORVEK_WATCH names no replay file");
    if (!app.install_content) return std::string("no install");
    const std::optional<std::filesystem::path> folder = rules::save::install_dir();
    const std::vector<std::string_view> list = steps ? split(*steps, ',') : std::vector<std::string_view>{};
    const bool corrupt = std::find(list.begin(), list.end(), "corrupt") != list.end();
    namespace rw = rules::recording::watch;
    std::optional<rw::ReplayPlayer> player;
    if (corrupt) {
        auto f = damaged(*path);
        if (!f) return std::move(f).error();
        player.emplace(std::move(f).value(), app.install_content, folder, std::nullopt);
    } else {
        auto opened = rw::ReplayPlayer::open(*path, app.install_content, folder);
        if (!opened) return std::move(opened).error();
        player.emplace(std::move(opened).value());
    }
    auto made = watch::WatchView::with_player(std::move(*player), std::nullopt);
    if (!made) return std::move(made).error();
    std::shared_ptr<watch::WatchView> view = std::move(made).value();
    const auto reached = [](bool ok) {
        return ok ? std::nullopt : std::optional<std::string>("the replay never got there");
    };
    for (std::string_view step : list) {
        if (step.empty() || step == "corrupt") continue;
        const size_t eq = step.find('=');
        const std::string_view word = step.substr(0, eq);
        const std::optional<std::string_view> value =
            eq == std::string_view::npos ? std::nullopt : std::optional<std::string_view>(step.substr(eq + 1));
        std::optional<std::string> err;
        if (word == "day" && value) {
            const auto n = app::parse_count(*value);
            if (!n) return std::string("bad day");
            view->seek_day(view->days().first + *n);
            err = reached(tick_while(*view, [](WatchState s) { return s == WatchState::Seeking; }));
        } else if (word == "speed" && value) {
            const auto n = app::parse_count(*value);
            if (!n) return std::string("bad speed");
            view->speed = uint8_t(std::min<uint64_t>(*n, 4));
        } else if (step == "skip-battle" || step == "watch-battle") {
            view->choose(step == "skip-battle");
        } else if (step == "play") {
            view->playing = true;
        } else if (step == "drift" || step == "battle") {
            const bool battle = step == "battle";
            view->playing = true;
            err = reached(tick_while(*view, [battle](WatchState s) {
                return !(s == WatchState::Ended || s == WatchState::Drifted ||
                         (battle && s == WatchState::BattleCountdown));
            }));
            view->playing = false;
        } else {
            return "unknown watch step " + std::string(step);
        }
        if (err) return err;
    }
    app.content = app.install_content;
    app.screen = screen::Watch{std::move(view)};
    return std::nullopt;
}

std::optional<std::string> stage_replay(App& app, std::optional<std::string_view> step) {
    const auto path = platform::env_text("MORVEK_REPLAY");
    if (!path) return std::string("MORVEK_REPLAY names no action list");
    auto read = difftest::read_action_list(*path, std::nullopt, std::nullopt);
    if (!read) return std::move(read).error();
    const std::vector<difftest::Action> actions = std::move(read).value();
    std::optional<uint64_t> last;
    if (step) {
        last = app::parse_count(*step);
        if (!last) return std::string("bad step");
    }
    const qm::install::QmInstall* install = app.art ? app.art->install() : nullptr;
    if (!install) return std::string("no install");
    // The runner borrows the install the art holds.
    difftest::Runner runner(std::shared_ptr<const qm::install::QmInstall>(app.art, install));
    for (size_t i = 0; i < actions.size() && (!last || i <= *last); ++i)
        if (auto err = runner.apply(actions[i])) return err;
    auto reached = difftest::Runner::into_view(std::move(runner));
    if (!reached) return std::string("the list has no new_game");
    rules::playthrough::Game& g = reached->game;
    Screen next = screen::WorldMap{};
    if (reached->battle) {
        next = screen::Battle{
            std::make_shared<battle_view::BattleView>(battle_view::BattleView::create(std::move(*reached->battle)))};
    } else if (reached->in_building) {
        if (!g.location || *g.location >= g.world.locations.size()) return std::string("no building");
        const auto tab = rules::town::first_tab(g.world.locations[*g.location], *g.content);
        if (!tab) return std::string("the building has no window");
        next = screen::Building{nullptr, uint8_t(*tab)};
    }
    const auto [x, y] = g.tile();
    const world_view::MapPoint centre = tile_centre(g, x, y);
    app.screen = std::move(next);
    (void)g.look_around();
    app.install_content = g.content;
    hand_over(app, std::move(g), centre, std::nullopt);
    return std::nullopt;
}

std::optional<std::string> try_stage(App& app, std::string_view scene) {
    const Words w = scene_words(scene);
    if (auto done = menu_scene(app, scene, w)) return *done;
    return game_scene(app, w);
}

namespace {

void stage_all(App& app) {
    if (platform::env_text("MORVEK_SNAPSHOT_LANG") == std::optional<std::string>("ru")) language::set(std::nullopt);
    frame_input::POINTER.slot() = pointer();
    {
        auto pan = platform::env_text("MORVEK_SCENE_PAN");
        pan::FORCED.slot() = pan ? parse_point(*pan) : std::nullopt;
    }
    if (env_one("MORVEK_SNAPSHOT_FPS")) app.audio.settings.show_fps = true;
    if (env_one("MORVEK_SNAPSHOT_DEBUG")) app.audio.settings.debug_mode = true;
    frame_input::SNAPSHOT_RIGHT.slot() = env_one("MORVEK_MOUSE_RIGHT");
    const auto scene = platform::env_text("MORVEK_SCENE");
    if (!scene) return;
    if (auto words = platform::env_text("MORVEK_SCENE_EXPERIMENTAL"))
        new_game::EXPERIMENTAL.slot() = parse_experimental(*words);
    if (auto err = try_stage(app, *scene)) diag::log("MORVEK_SCENE=" + *scene + ": " + *err);
    photo::snapshot_request();
    after_scene(app);
}

}  // namespace

void stage(App& app) {
    const settings::Settings before = app.audio.settings;
    stage_all(app);
    // What the staging turned on is for its pictures, not the player's file.
    if (app.audio.settings != before) app.audio.staged = true;
}

}  // namespace ui::snapshot
