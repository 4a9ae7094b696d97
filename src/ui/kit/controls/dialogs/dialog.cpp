#include "ui/kit/controls/dialogs/dialog.hpp"

#include <cstdint>
#include <string>

#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/cycle_types.hpp"
#include "game/rules/playthrough/event.hpp"
#include "game/rules/playthrough/game.hpp"
#include "ui/kit/draw/chrome/art.hpp"
#include "ui/kit/controls/game_texts/texts.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace ui::dialog {

namespace {

constexpr std::string_view PARAGRAPH = "\r\n\r\n^";

bool blank(std::string_view s) { return widgets::words_of(s).empty(); }

// A source text for the markup: its own marks removed, and the line breaks
// the text lookup made of "#\" written as the markup's "\r\n".
std::string markup_text(std::string_view text) {
    std::string out;
    const std::string plain = strip_markup(text);
    for (size_t i = 0; i < plain.size(); ++i) {
        if (plain[i] == '\n' && (i == 0 || plain[i - 1] != '\r')) out += '\r';
        out += plain[i];
    }
    return out;
}

std::string stripped_text(std::string_view key, std::string_view fallback) {
    return markup_text(caption_text(key, fallback));
}

void add_row(Dialog& d, Resource kind, std::string_view sign, int32_t value) {
    if (value == 0) return;
    d.resources.emplace_back(kind,
                             resource_word(uint8_t(kind)) + " " + std::string(sign) + " " + std::to_string(value));
}

}  // namespace

std::string caption_text_in(std::string_view section, std::string_view key, std::string_view fallback) {
    if (i18n::lang() == i18n::Lang::Russian)
        if (std::optional<std::string> t = game_texts::ui_text(section, key)) return *t;
    return std::string(i18n::tr(fallback));
}

std::string caption_text(std::string_view key, std::string_view fallback) {
    return caption_text_in("Event", key, fallback);
}

std::string resource_word(uint8_t kind) {
    switch (kind) {
        case 0: return caption_text("Resource0", "Gold");
        case 1: return caption_text("Resource1", "Mana");
        case 2: return caption_text("Resource2", "Income");
        case 3: return caption_text("Resource3", "Wages");
        default: return std::string(i18n::tr("Experience"));
    }
}

std::string strip_markup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '^' && c != '@' && c != '|' && c != '*') out += c;
    return out;
}

void victory_markup(std::string& markup, std::string_view prefix, std::string_view text) {
    markup += PARAGRAPH;
    markup += prefix;
    markup += markup_text(text);
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
    if (from.empty()) return std::string(text);
    std::string out;
    size_t at = 0;
    for (size_t hit; (hit = text.find(from, at)) != std::string_view::npos; at = hit + from.size()) {
        out.append(text.substr(at, hit - at));
        out.append(to);
    }
    out.append(text.substr(at));
    return out;
}

Dialog Dialog::create(std::string title) {
    Dialog d;
    d.title = std::move(title);
    return d;
}

Dialog Dialog::day_report(const rules::playthrough::Game& game, const rules::playthrough::DayReport& report) {
    return day_report(*game.content, report);
}

Dialog Dialog::day_report(const rules::content::Content& content, const rules::playthrough::DayReport& r) {
    Dialog d = create(caption_text("ResourceTitle", "Report on resources, income and expenses"));
    std::string markup = "^" + stripped_text("ResourceReport",
                                             "The report shows your gold, the daily income of your castles and "
                                             "the wages paid to your army.");
    // Saved values may lie anywhere in 32 bits: the sum must not wrap.
    if (int64_t{r.gold} + int64_t{r.income} < int64_t{r.wages})
        markup += "\r\n\r\n^@" + stripped_text("ResourceFail", "Your gold and income do not cover the wages.");
    if (r.mana_wages > 0)
        markup += "\r\n^" + i18n::fill(i18n::tr("Mana today: - {paid} paid to elementals."), {{"paid", r.mana_wages}});
    if (!r.deserted.empty()) {
        std::string names;
        for (uint32_t id : r.deserted) {
            if (!names.empty()) names += ", ";
            // A save from other tables may name a unit this content lacks.
            const qm::data::UnitDef* u = content.try_unit(id);
            names += u ? u->name : "?";
        }
        markup += "\r\n^" + i18n::fill(i18n::tr("Left the army unpaid: {names}."), {{"names", names}});
    }
    d.markup = std::move(markup);
    add_row(d, Resource::Gold, "=", r.gold);
    add_row(d, Resource::Mana, "=", r.mana_total);
    add_row(d, Resource::Income, "+", r.income);
    add_row(d, Resource::Wages, "-", r.wages);
    if (r.unpaid != 0)
        d.note = i18n::fill(i18n::tr("{n} unpaid units refuse to fight until they are paid."), {{"n", r.unpaid}});
    d.report = true;
    d.chime = true;
    return d;
}

Dialog Dialog::defeat_window(bool can_load) {
    Dialog d = create(caption_text("DefeatTitle", "Defeat in battle!"));
    d.markup = "^" + stripped_text("Defeat", "Your enemy proved stronger than your army, and you lost this battle.") +
               "\r\n\r\n^@" +
               stripped_text("DefeatInfo", "You let your hero perish, and the game on this scenario cannot go on.");
    if (std::optional<chrome::Texture> t = chrome::win_ugs("Stnd-1")) d.picture = Art{*t};
    d.chime = true;
    d.defeat = true;
    d.can_load = can_load;
    return d;
}

std::optional<Dialog> Dialog::victory(const rules::playthrough::BattleResult& r, uint32_t left_behind) {
    using namespace rules::playthrough;
    if (!std::holds_alternative<WonNothing>(r.outcome) && !std::holds_alternative<WonCaptured>(r.outcome))
        return std::nullopt;
    Dialog d = create(caption_text("VictoryTitle", "Victory over the enemy!"));
    const auto beaten = [](std::string_view name) {
        return replace_all(caption_text("Victory", "The battle is over, and your enemy, #NAME1, is beaten!"), "#NAME1",
                           name);
    };
    std::string main;
    if (const auto* b = std::get_if<FoeBuilding>(&r.foe)) {
        if (blank(b->owner))
            main = b->ruin ? caption_text("VictoryNoNameRuines",
                                          "You have plundered abandoned ruins. Now people can pass these grim walls "
                                          "without fear!")
                           : caption_text("VictoryNoNameBuilding",
                                          "You have taken a fortress that had no owner. Now you will put it in order!");
        else
            main = replace_all(
                b->ruin ? caption_text("VictoryRuines", "You have plundered the ruins where #NAME2 ruled.")
                        : caption_text("VictoryBuilding", "You have taken the fortress that belonged to #NAME2."),
                "#NAME2", b->owner);
    } else if (const auto* a = std::get_if<FoeArmy>(&r.foe)) {
        main = beaten(blank(a->name) ? caption_text("NoNameArmy", "Unknown army") : a->name);
    } else {
        main = beaten(caption_text("NoNameArmy", "Unknown army"));
    }
    std::string markup = "^*" + markup_text(main);
    if (r.gold <= 0 && r.items.empty() && r.mana <= 0)
        victory_markup(markup, "",
                       caption_text("VictoryEmpty", "This battle brought you nothing but new battle experience."));
    else if (r.mana > 0)
        victory_markup(markup, "|",
                       caption_text("VictoryMana", "Grateful for your mercy, the surrendered troops pray for you."));
    d.markup = std::move(markup);
    add_row(d, Resource::Gold, "+", r.gold);
    add_row(d, Resource::Mana, "+", r.mana);
    d.items_received = r.items;
    if (left_behind != 0)
        d.note = i18n::fill(i18n::tr("{left_behind} items were left behind: the pack is full."),
                            {{"left_behind", left_behind}});
    d.chime = true;
    return d;
}

}  // namespace ui::dialog
