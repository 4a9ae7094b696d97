#include "ui/map/building_view/village.hpp"

#include "core/i18n/i18n.hpp"
#include "core/search/unicode.hpp"
#include "game/rules/playthrough/game.hpp"
#include "ui/kit/draw/chrome/art.hpp"
#include "ui/kit/controls/game_texts/texts.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace ui::building_view {

namespace {

constexpr shell::Color WHITE{0.996f, 0.996f, 0.996f, 1}, EMPTY{1.0f, 0.686f, 0.333f, 1}, GOLD{1.0f, 1.0f, 0.608f, 1},
    MANA{0.529f, 1.0f, 1.0f, 1};

struct OfferTexts {
    const char* picture;
    const char* key;
    const char* english;
};
constexpr OfferTexts OFFERS[5] = {
    {"Village_Bonus_1", "VillageBonus1",
     "The local priest asks you not to take the village's tribute. Instead he will cast a good spell on your army, "
     "one that lasts very long thanks to some secrets of his craft."},
    {"Village_Bonus_2", "VillageBonus2",
     "The local priest asks you not to take the village's tribute. He sees that your soldiers need healing, and he "
     "will try to cure all he can, as far as his strength goes."},
    {"Village_Bonus_3", "VillageBonus3",
     "Some hunters of the village come up to you. They ask you not to take the village's tribute; instead they will "
     "give you furs that sell at the market for much more than the usual tribute."},
    {"Village_Bonus_4", "VillageBonus4",
     "The village witch asks you not to take the village's tribute. Instead she will perform a ritual that greatly "
     "increases your magic power."},
    {"Village_Bonus_5", "VillageBonus5",
     "The village innkeeper comes up to you. He asks you not to take the village's tribute: he sees that many of "
     "your soldiers have not been paid for a long time, and he will feed them and give them drink in place of their "
     "pay, so that they all fight again."},
};
constexpr const char* QUESTION = "Will you take this offer instead of the usual tribute?";
constexpr const char* OUTCOMES[3] = {"You agree. The hunters hand you a bag of furs.",
                                     "You agree. The witch performs her ritual and your magic power grows.",
                                     "You agree. Your soldiers are content now and ready to fight!"};
constexpr const char* OUTCOME_CODES[3] = {"*", "|", "*"};

// The install's own text in a Russian interface, if it has it.
std::optional<std::string> source(std::string_view section, std::string_view key) {
    if (i18n::lang() != i18n::Lang::Russian) return std::nullopt;
    return game_texts::ui_text(section, key);
}

std::string text_or(std::string_view section, std::string_view key, std::string_view english) {
    if (auto t = source(section, key)) return *t;
    return std::string(i18n::tr(english));
}

const rules::world::Location* here(const rules::playthrough::Game& game) {
    if (!game.location || *game.location >= game.world.locations.size()) return nullptr;
    return &game.world.locations[*game.location];
}

}  // namespace

std::string owner_or(const rules::world::Location* place, std::string_view fallback) {
    if (place && !search::unicode::trim(place->owner_name).empty()) return place->owner_name;
    return std::string(i18n::tr(fallback));
}

std::vector<TextLine> village_paragraphs(const rules::playthrough::Game& game, int32_t gold_given, int32_t mana_given) {
    const rules::world::Location* l = here(game);
    std::vector<TextLine> out;
    const std::string greeting =
        text_or("Building", "AboutVillage", "You enter the village, and the local #NAME1 greets you with reverence.");
    out.push_back({dialog::replace_all(greeting, "#NAME1", owner_or(l, "headman")), WHITE});
    out.push_back({"", WHITE});
    if (gold_given <= 0 && mana_given <= 0) {
        out.push_back({text_or("Building", "VillageEmpty",
                               "The tribute of this village has already been taken: there is nothing left but to bid "
                               "the headman farewell."),
                       EMPTY});
        return out;
    }
    if (gold_given > 0)
        out.push_back({text_or("Building", "VillageFullGold",
                               "As a nobleman you collect the village's tax, promising to hunt the robbers and shield "
                               "the peasants from heretics and hostile lords."),
                       GOLD});
    if (gold_given > 0 && mana_given > 0) out.push_back({"", WHITE});
    if (mana_given > 0)
        out.push_back(
            {text_or("Building", "VillageFullMana", "The grateful peasants pray for your magic power to grow."), MANA});
    return out;
}

std::vector<TextLine> village_lines(const rules::playthrough::Game& game, int32_t gold_given, int32_t mana_given,
                                    float k, float text_size) {
    std::vector<TextLine> out;
    for (const TextLine& p : village_paragraphs(game, gold_given, mana_given)) {
        if (p.first.empty()) {
            out.push_back(p);
            continue;
        }
        for (std::string& line : widgets::wrap(p.first, 598 * k, text_size)) out.push_back({std::move(line), p.second});
    }
    return out;
}

dialog::Dialog offer_dialog(const rules::playthrough::Game& game, rules::economy::VillageOffer kind, bool answered) {
    const size_t n = std::min<size_t>(size_t(kind), 4);
    const rules::world::Location* l = here(game);
    dialog::Dialog d = dialog::Dialog::create(l ? l->name : std::string());
    const std::optional<std::string> own = source("Event", OFFERS[n].key);
    std::string text = own ? *own : std::string(i18n::tr(OFFERS[n].english));
    if (n < 2) {
        if (!own) text += std::string("#\\#\\#\\@") + std::string(i18n::tr(QUESTION));
    } else if (!answered) {
        text += "#\\#\\#\\@" + text_or("Event", "VillageBonus" + std::to_string(n + 1) + "Ask", QUESTION);
    } else {
        text += std::string("#\\#\\#\\") + OUTCOME_CODES[n - 2] +
                text_or("Event", "VillageBonus" + std::to_string(n + 1) + "Result", OUTCOMES[n - 2]);
    }
    d.markup = std::move(text);
    if (auto pic = chrome::win(OFFERS[n].picture)) d.picture = dialog::Framed{*pic};
    d.offer = true;
    if (!answered) {
        d.question = true;
        d.offer_question = true;
        d.offer_at = game.location;
    } else {
        // The outcome is only reported: nothing answers it.
        d.offer = false;
        d.report = false;
    }
    return d;
}

}  // namespace ui::building_view
