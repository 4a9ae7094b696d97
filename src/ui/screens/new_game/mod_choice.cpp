#include "ui/screens/new_game/mod_choice.hpp"

#include <algorithm>

#include "core/i18n/fill.hpp"
#include "core/i18n/lang.hpp"
#include "core/i18n/tr.hpp"

namespace ui::new_game {

namespace {

bool blank(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

}  // namespace

std::string_view mod_title(const InstalledMod& mod) {
    const bool ru = i18n::lang() == i18n::Lang::Russian;
    const std::string& wanted = ru ? mod.title_ru : mod.title_en;
    return blank(wanted) ? (ru ? mod.title_en : mod.title_ru) : wanted;
}

ModChoice mod_choice(const std::vector<InstalledMod>& mods, const std::optional<std::string>& in_use, bool switching) {
    ModChoice c;
    c.switching = switching;
    c.options.push_back(std::string(i18n::tr("Mod")) + ": " + std::string(i18n::tr("No mod")));
    for (const InstalledMod& m : mods)
        c.options.push_back(i18n::fill(i18n::tr("Mod: {name}"), {{"name", mod_title(m)}}));
    if (in_use)
        for (size_t i = 0; i < mods.size(); ++i)
            if (mods[i].id == *in_use) {
                c.current = i + 1;
                break;
            }
    return c;
}

}  // namespace ui::new_game
