// Opening, saving and test play: the questions a save plan asks, the status
// lines, and the copy of the map the App plays.
#include <algorithm>

#include "core/diag/log.hpp"
#include "core/diag/secret.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/screens/editor/editor_screen.hpp"

namespace ui::editor {

namespace {

std::string stem_of(const std::filesystem::path& p) {
    // A stem that is not valid text keeps replacement characters.
    const std::u8string u = p.stem().u8string();
    return std::string(u.begin(), u.end());
}

}  // namespace

void EditorScreen::open_file(const std::filesystem::path& path) {
    auto opened = ::editor::doc::EditorDoc::open(path, game_maps);
    if (!opened) {
        status =
            i18n::fill(i18n::tr("Cannot open {path}: {e}"), {{"path", path.string()}, {"e", opened.error().text()}});
        diag::log("editor: cannot open " + diag::shown(path.string()) + ": " + diag::redact(opened.error().text()));
        return;
    }
    const bool game = opened.value().origin().kind == ::editor::doc::Origin::Kind::Game;
    set_doc(std::move(opened).value());
    status = i18n::fill(game ? i18n::tr("Opened {path} (a game map: saving goes to your own folder).")
                             : i18n::tr("Opened {path}."),
                        {{"path", path.string()}});
}

namespace {

// The outcome of a write: the status, or the map check on errors.
void written(EditorScreen& e, const std::filesystem::path& target, base::Status<::editor::doc::SaveError> done,
             bool say_errors) {
    if (done) {
        e.status = i18n::fill(i18n::tr("Saved {path}."), {{"path", target.string()}});
        return;
    }
    auto& err = done.error();
    if (std::holds_alternative<::editor::doc::SaveError::Io>(err.v)) {
        e.status = i18n::fill(i18n::tr("Not saved: {e}"), {{"e", err.text()}});
        return;
    }
    e.issues = std::get<::editor::doc::SaveError::Errors>(err.v).issues;
    e.modal = modal::Check{};
    if (say_errors) e.status = std::string(i18n::tr("Not saved: the map has errors."));
}

}  // namespace

void EditorScreen::save(std::string_view name, bool into_game, ::editor::files::Confirmations confirmed) {
    using Block = ::editor::files::SaveBlock::Kind;
    auto plan = ::editor::files::plan_save(name, into_game, user_maps, game_maps, doc.save_path(), confirmed);
    if (plan) {
        const std::filesystem::path target = plan.value();
        written(*this, target, doc.save_to(target, install_names ? &*install_names : nullptr, &palette), true);
        return;
    }
    const auto& block = plan.error();
    if (block.kind == Block::Invalid || block.kind == Block::NoFolder) {
        status = i18n::fill(i18n::tr("Not saved: {block}."), {{"block", block.text()}});
        return;
    }
    ::editor::files::Confirmations more = confirmed;
    if (block.kind == Block::IntoGame) more.into_game = true;
    else if (block.kind == Block::ReplaceShipped) more.replace_in_game = true;
    else more.replace = true;
    modal = modal::Confirm{block.text(), then::Save{std::string(name), into_game, more}};
}

void EditorScreen::open_save_as() {
    modal = modal::SaveAs{doc.suggested_name()};
    // The name is typed at once, over the suggestion; the click that opened
    // the dialog is claimed, so the frame's end does not drop that focus.
    widgets::take_focus_selected("saveas:name");
    widgets::CLAIMED.slot() = true;
}

void EditorScreen::quick_save() {
    const auto& path = doc.save_path();
    if (!path) {
        open_save_as();
        return;
    }
    if (game_maps && ::editor::files::is_inside(*path, *game_maps)) {
        save(stem_of(*path), true, {});
        return;
    }
    // A map of the user's folder, in a sub-folder too, and one from
    // elsewhere go back to their own file, asking nothing; only the user's
    // own maps say why a map with errors was not saved.
    const std::filesystem::path target = *path;
    const bool own = user_maps && ::editor::files::is_inside(target, *user_maps);
    written(*this, target, doc.save_to(target, install_names ? &*install_names : nullptr, &palette), own);
}

EditorAction EditorScreen::start_test_play(uint8_t hero_class) {
    auto found = doc.issues(&names, nullptr);
    if (::editor::validate::has_errors(found)) {
        issues = std::move(found);
        modal = modal::Check{};
        status = std::string(i18n::tr("Fix the errors before test play."));
        return action::Stay{};
    }
    modal.reset();
    return action::TestPlay{hero_class, std::make_shared<qm::qmm::Scenario>(doc.scenario()), content,
                            doc.suggested_name()};
}

void EditorScreen::open_for_snapshot(const std::filesystem::path& path, std::optional<std::string> query) {
    open_file(path);
    if (!query) return;
    find_open = true;
    find_scroll = 0;
    find_query = std::move(*query);
    find_next(false);
}

}  // namespace ui::editor
