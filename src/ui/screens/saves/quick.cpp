#include "ui/screens/saves/quick.hpp"

#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/save/folders.hpp"
#include "game/rules/save/listing.hpp"
#include "game/rules/save/writer.hpp"

namespace ui::saves {

std::string quick_save_message(const rules::playthrough::Game& game) {
    const std::optional<std::filesystem::path> games = rules::save::games_dir();
    if (!games) return std::string(i18n::tr("No data folder for saves: set MORVEK_SAVE_DIR."));
    auto written = rules::save::quick_save(*games, game);
    if (!written) return i18n::fill(i18n::tr("Not saved: {e}."), {{"e", written.error().text()}});
    return std::string(i18n::tr("Quick save written (F9 loads it)."));
}

std::shared_ptr<const rules::content::Content> session_content(std::shared_ptr<const rules::content::Content> install,
                                                               const rules::playthrough::Game& game) {
    // Only a game from a source-game map file plays with the install's content.
    if (!install || !game.content || !game.origin || !std::holds_alternative<rules::save::MapRef>(*game.origin))
        return install;
    if (install->formation == game.content->formation) return install;
    return std::make_shared<const rules::content::Content>(install->with_formation(game.content->formation));
}

}  // namespace ui::saves

namespace ui {

std::optional<std::filesystem::path> last_save_path() {
    const std::optional<std::filesystem::path> games = rules::save::games_dir();
    if (!games) return std::nullopt;
    std::optional<rules::save::ListedSave> best;
    for (const rules::save::SaveKind kind : {rules::save::SaveKind::Manual, rules::save::SaveKind::Auto})
        for (rules::save::ListedSave& s : rules::save::list_files(*games, kind))
            if (!best || s.time > best->time || (s.time == best->time && !(s.path < best->path))) best = std::move(s);
    if (!best) return std::nullopt;
    return best->path;
}

}  // namespace ui
