#include "ui/screens/saves/lacking_box.hpp"

#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"

namespace ui::saves {

LackingBox lacking_box(const lacking::Lacking* l, bool switching) {
    LackingBox b;
    if (!l) return b;
    std::optional<std::string> state;
    if (l->check) state = std::string(i18n::tr("Checking the installed mods…"));
    else if (l->download) state = std::string(i18n::tr("Downloading the mod…"));
    else if (l->waiting && switching) state = std::string(i18n::tr("Preparing the mod…"));
    std::optional<std::string> note;
    if (std::holds_alternative<hub::save_mod::Installed>(l->offer)) {
        b.label = std::string(i18n::tr("Start with the mod"));
        b.allowed = true;
    } else if (std::holds_alternative<hub::save_mod::Downloadable>(l->offer)) {
        b.label = std::string(i18n::tr("Download and start"));
        b.allowed = true;
    } else if (const auto* n = std::get_if<hub::save_mod::NotInCatalog>(&l->offer)) {
        b.label = std::string(i18n::tr("Start with the mod"));
        note = i18n::fill(i18n::tr("The mod «{id}» is not in the catalog"), {{"id", n->id}});
    } else {
        b.label = std::string(i18n::tr("Start with the mod"));
        note = std::string(i18n::tr("Unknown which mod made this save"));
    }
    b.status = state ? state : note ? note : l->error;
    if (l->ask) {
        const auto* d = std::get_if<hub::save_mod::Downloadable>(&l->offer);
        b.question = i18n::fill(i18n::tr("Download «{title}» ({mb} MB) and load the save with it?"),
                                {{"title", l->title}, {"mb", lacking::megabytes(d ? d->size : 0)}});
    }
    b.message = l->message;
    b.shown = true;
    b.busy = state.has_value() || !l->need.has_value();
    return b;
}

}  // namespace ui::saves
