// Stand-in for ui::studio: the open studio is still a plain page until its screen arrives; its start page and toolkit pass are real.
#include <chrono>
#include <system_error>

#include "core/diag/log.hpp"
#include "authoring/studio/worker.hpp"
#include "authoring/studio/workspace.hpp"
#include "ui/app/app.hpp"
#include "ui/kit/input/input.hpp"
#include "ui/screens/screens/placeholder.hpp"

namespace ui {

namespace fs = std::filesystem;

void App::open_editor() {
    // An editor already made stays, with its map.
    if (!editor) editor = editor::EditorScreen::make(art.get(), install_content.get(), *content);
    screen = screen::Editor{};
    editor_notice = true;
}

ScreenResult App::host_editor() {
    if (!editor) {
        open_editor();
        return std::nullopt;
    }
    if (editor_notice) {
        input::HELD.slot() = true;
        (void)editor->frame(art.get());
        input::HELD.slot() = false;
        if (editor::notice_window(editor::WARNING_TITLE, editor::WARNING)) editor_notice = false;
        return std::nullopt;
    }
    if (editor->frame(art.get()) == editor::EditorScreen::Answer::Close) {
        editor.reset();
        return Screen(screen::MainMenu{});
    }
    return std::nullopt;
}

namespace tools {

void remember(std::vector<audio::RecentPackage>& recent, const std::string& path, std::uint64_t now) {
    std::erase_if(recent, [&](const audio::RecentPackage& r) { return r.path == path; });
    recent.insert(recent.begin(), audio::RecentPackage{path, now});
    if (recent.size() > MOST_RECENT) recent.resize(MOST_RECENT);
}

}  // namespace tools

namespace {

std::uint64_t seconds_now() {
    const auto s = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    return s > 0 ? std::uint64_t(s) : 0;
}

}  // namespace

namespace tools {

void request_build(OpenStudio& open) {
    if (!open.workspace || !open.builds) return;
    open.builds->send(++open.generation, open.workspace->job(std::nullopt, "en", nullptr));
}

void drain_builds(OpenStudio& open) {
    if (!open.workspace || !open.builds) return;
    while (auto done = open.builds->try_recv()) {
        if (auto* fast = std::get_if<::studio::worker::Done::Fast>(&done->what)) {
            if (fast->generation != open.generation) continue;
            if (!fast->result) {
                open.messages.push_back(fast->result.error());
                continue;
            }
            if (open.workspace->install_fast(std::move(*fast->result.value()))) open.installed = fast->generation;
        } else {
            auto& slow = std::get<::studio::worker::Done::Slow>(done->what);
            if (slow.generation == open.generation && open.installed == slow.generation)
                open.workspace->install_slow(std::move(slow.slow.check.diagnostics));
        }
    }
}

}  // namespace tools

std::optional<std::string> App::open_studio(const fs::path& folder) {
    auto workspace = ::studio::Workspace::open(folder);
    if (!workspace) return workspace.error();
    const fs::path name = folder.filename().empty() ? folder.parent_path().filename() : folder.filename();
    studio.emplace();
    studio->folder = folder;
    studio->title = name.empty() ? folder.string() : name.string();
    studio->workspace = std::make_shared<::studio::Workspace>(std::move(workspace).value());
    studio->builds = std::make_shared<::studio::worker::Worker>(::studio::worker::Worker::start());
    if (const auto& problem = studio->builds->start_error()) studio->messages.push_back(*problem);
    tools::request_build(*studio);
    studio_open = true;
    studio_start.reset();
    screen = screen::Studio{};
    audio.settings.studio_package = folder.string();
    tools::remember(audio.settings.studio.recent, folder.string(), seconds_now());
    audio.save_now();
    diag::log("studio: opened " + folder.string() + " (" + std::to_string(studio->workspace->entries.size()) + " files)");
    return std::nullopt;
}

void App::open_studio_entry() {
    std::error_code ec;
    const auto& remembered = audio.settings.studio_package;
    if (remembered && fs::is_regular_file(fs::path(*remembered) / "package.toml", ec) && !open_studio(*remembered)) return;
    studio.reset();
    studio_open = false;
    if (!studio_start) {
        const fs::path working = fs::current_path(ec);
        studio_start = tools::StartPage::create(
            audio.settings.studio.recent,
            {working.empty() ? fs::path() : working / tools::EXAMPLE, fs::path(MORVEK_SOURCE_ROOT) / tools::EXAMPLE});
    }
    screen = screen::Studio{};
}

ScreenResult App::host_studio() {
    if (studio) {
        gui_pass([] {});
        return screens::placeholder("studio");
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
