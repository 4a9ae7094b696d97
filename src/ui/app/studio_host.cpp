// The package studio in the App: opening it on a folder or through its
// start page, hosting its frame, and playing a map of its package.
#include <chrono>
#include <system_error>

#include "authoring/pack_tools/open/open.hpp"
#include "authoring/studio/worker.hpp"
#include "authoring/studio/workspace.hpp"
#include "core/diag/log.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "game/rules/map_refs/map_refs.hpp"
#include "ui/app/app.hpp"
#include "ui/kit/controls/gui_host/host.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/screens/new_game/new_game.hpp"
#include "ui/screens/studio/screen.hpp"
#include "ui/screens/studio/disk_changes/watch.hpp"
#include "ui/shell/shell.hpp"

namespace ui {

namespace fs = std::filesystem;

namespace tools {

void remember(std::vector<ui::settings::RecentPackage>& recent, const std::string& path, std::uint64_t now) {
    std::erase_if(recent, [&](const ui::settings::RecentPackage& r) { return r.path == path; });
    recent.insert(recent.begin(), ui::settings::RecentPackage{path, now});
    if (recent.size() > MOST_RECENT) recent.resize(MOST_RECENT);
}

}  // namespace tools

namespace {

std::uint64_t seconds_now() {
    const auto s =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    return s > 0 ? std::uint64_t(s) : 0;
}

}  // namespace

std::optional<std::string> App::open_studio(const fs::path& folder) {
    auto workspace = ::studio::Workspace::open(folder);
    if (!workspace) return workspace.error();
    auto worker = ::studio::worker::Worker::start();
    const std::optional<std::string> no_thread = worker.start_error();
    auto screen_made = studio::StudioScreen::make(std::move(workspace).value(),
                                                  std::make_unique<studio::WorkerBuilds>(std::move(worker)),
                                                  studio::disk_changes::Watch::start(folder));
    if (no_thread) {
        screen_made.log.push_back(*no_thread);
        screen_made.read_failed = true;
    }
    studio = std::make_shared<studio::StudioScreen>(std::move(screen_made));
    studio_open = true;
    studio_start.reset();
    screen = screen::Studio{};
    audio.settings.studio_package = folder.string();
    tools::remember(audio.settings.studio.recent, folder.string(), seconds_now());
    audio.save_now();
    diag::log("studio: opened " + folder.string() + " (" + std::to_string(studio->workspace.entries.size()) +
              " files)");
    return std::nullopt;
}

void App::open_studio_entry() {
    std::error_code ec;
    const auto& remembered = audio.settings.studio_package;
    if (remembered && fs::is_regular_file(fs::path(*remembered) / "package.toml", ec) && !open_studio(*remembered))
        return;
    open_studio_start();
}

void App::open_studio_start() {
    std::error_code ec;
    studio.reset();
    studio_open = false;
    if (!studio_start) {
        const fs::path working = fs::current_path(ec);
        studio_start = tools::StartPage::create(audio.settings.studio.recent,
                                                {working.empty() ? fs::path() : working / tools::EXAMPLE,
                                                 fs::path(MORVEK_SOURCE_ROOT) / tools::EXAMPLE});
    }
    screen = screen::Studio{};
}

ScreenResult App::play_from_studio(const studio::Play& play) {
    // Without an install the built-in content is the base, as the opener's
    // tables are: a package on its units plays the same road either way.
    const qm::install::QmInstall* install = art ? art->install() : nullptr;
    auto opened = pack_tools::open::open(play.root, play.map, pack_tools::open::lang(), install);
    if (!opened) {
        studio->tell(opened.error());
        return std::nullopt;
    }
    const auto& base = install && install_content ? install_content : content;
    auto with = std::make_shared<const rules::content::Content>(base->with_package(opened->units, opened->items));
    if (const rules::map_refs::Unknown lacking = rules::map_refs::unknown(opened->scenario, *with); !lacking.empty()) {
        studio->tell(
            i18n::fill(i18n::tr("The map uses units or items the game lacks: {ids}"), {{"ids", lacking.text()}}));
        return std::nullopt;
    }
    rules::playthrough::Game g = rules::playthrough::Game::from_scenario(with, opened->scenario, 0);
    opened->start(g);
    dialogs.clear();
    notice = std::string(i18n::tr("Playing from Morvek Studio: Esc > Main menu returns to the studio."));
    world_view::LAST_CAM.slot() = world_view::LastCam();
    diag::play(g.clock.label(), play_game_line(g, "studio play"));
    set_game(std::move(g));
    map_view.open_around_hero(*game);
    studio_package = play.root;
    // Through the frame's switch, so the key that asked for Play acts on
    // no screen of the game.
    return Screen(screen::WorldMap{});
}

bool App::hold_quit() {
    if (!studio || !studio->unsaved()) return false;
    // A game played from the studio ends as its menu's way back does.
    if (studio_package) switch_to(Screen(screen::MainMenu{}));
    screen = screen::Studio{};
    studio->leave_prompt = true;
    studio->leave_quits = true;
    diag::log("studio: quit held for the unsaved-changes prompt");
    return true;
}

ScreenResult App::host_studio() {
    if (studio) {
        std::optional<studio::Action> action;
        gui_pass([&](gui_host::Host& host, const std::function<void()>& start) {
            shell::Shell* sh = shell::active();
            studio::Given given;
            given.host = &host;
            given.start_toolkit = start;
            if (sh) given.screen = sh->screen_size();
            given.art = art.get();
            given.gpu = sh ? &sh->gpu() : nullptr;
            action = studio->frame(given, audio.settings.studio);
        });
        audio.save_now();
        if (!action) return std::nullopt;
        if (std::holds_alternative<studio::Leave>(*action)) {
            if (studio->leave_quits) quit = true;
            studio.reset();
            studio_open = false;
            return Screen(screen::MainMenu{});
        }
        return play_from_studio(std::get<studio::Play>(*action));
    }
    if (!studio_start) return Screen(screen::MainMenu{});
    studio::start::Result result;
    gui_pass([&] { result = studio_start->show(); });
    if (const auto* open = std::get_if<studio::start::Open>(&result)) {
        if (std::optional<std::string> why = open_studio(open->folder)) studio_start->error_line = std::move(why);
    } else if (std::holds_alternative<studio::start::Back>(result)) {
        studio_start.reset();
        return Screen(screen::MainMenu{});
    }
    return std::nullopt;
}

}  // namespace ui
