#include "game/rules/chronicle/text.hpp"

#include <algorithm>
#include <cstdio>

#include "core/i18n/i18n.hpp"
#include "core/search/unicode.hpp"

namespace rules::chronicle {

namespace ch = rules::chronicle;
using i18n::fill;
using i18n::tr;

namespace {

bool blank(std::string_view s) { return search::unicode::trim(s).empty(); }

template <class F, class Id>
std::string name_or_unknown(const F& lookup, Id id) {
    if (lookup)
        if (auto n = lookup(id)) return *n;
    return std::string(tr("unknown"));
}

std::string_view result_word(bool won) { return tr(won ? "won" : "lost"); }

std::string message_of(const GameView& g, const ch::TextRef& ref, bool answered) {
    if (const auto* e = std::get_if<ch::text_ref::Event>(&ref)) return event_text(g, e->id, answered).value_or("");
    if (const auto* t = std::get_if<ch::text_ref::Text>(&ref)) return t->text;
    const auto& c = std::get<ch::text_ref::Catalog>(ref);
    std::string out(tr(c.key));
    for (const auto& a : c.args) {
        out += ' ';
        out += a;
    }
    return out;
}

}  // namespace

std::optional<std::string> event_text(const GameView& g, std::uint16_t id, bool answered) {
    const qm::qmm::Event* e = g.game.script ? g.game.script->event(id) : nullptr;
    if (!e) return std::nullopt;
    std::string_view text = answered ? e->question : e->message;
    if (blank(text)) text = answered ? e->message : e->question;
    const std::string s = journal::replace_all(journal::replace_all(text, "#HERONAME", g.game.hero_name), "#\\", "\n");
    std::string out;
    std::size_t start = 0;
    while (start <= s.size()) {
        std::size_t end = s.find_first_of("\r\n", start);
        if (end == std::string::npos) end = s.size();
        std::string line = s.substr(start, end - start);
        std::erase_if(line, [](char c) { return c == '@' || c == '^' || c == '|' || c == '*'; });
        std::string_view kept = search::unicode::trim(line);
        if (!kept.empty()) {
            if (!out.empty()) out += '\n';
            out += kept;
        }
        start = end + 1;
    }
    return out;
}

ch::Chronicle with_texts(const GameView& g) {
    if (!g.chronicle) return {};
    return g.chronicle->with_texts([&](std::uint16_t id, bool answered) { return event_text(g, id, answered); });
}

std::optional<std::string> foe_name(const GameView& g, const ch::FoeRef& foe) {
    std::optional<std::string> n;
    if (const auto* a = std::get_if<ch::foe_ref::Army>(&foe)) {
        if (g.army_name) n = g.army_name(a->army);
    } else if (g.location_name) {
        n = g.location_name(std::get<ch::foe_ref::Garrison>(foe).location);
    }
    if (n && n->empty()) n.reset();
    return n;
}

std::pair<std::string, std::optional<std::string>> body(const GameView& g, const ch::Entry& entry) {
    using R = std::pair<std::string, std::optional<std::string>>;
    auto unit_line = [&](const char* tmpl, std::uint32_t unit, std::uint32_t count) {
        return R{fill(tr(tmpl), {{"unit", name_or_unknown(g.unit_name, unit)}, {"count", count}}), std::nullopt};
    };
    auto place_line = [&](const char* tmpl, std::uint16_t loc) {
        return R{fill(tr(tmpl), {{"place", name_or_unknown(g.location_name, loc)}}), std::nullopt};
    };
    auto item_line = [&](const char* tmpl, std::uint32_t item) {
        return R{fill(tr(tmpl), {{"item", name_or_unknown(g.item_name, item)}}), std::nullopt};
    };
    auto quest_line = [&](const char* tmpl, std::uint16_t quest) {
        return R{fill(tr(tmpl), {{"quest", g.game.event_title_or(quest, tr("Event"))}}), std::nullopt};
    };
    return std::visit(
        [&](const auto& k) -> R {
            using K = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<K, ch::Text>) {
                const std::string text = message_of(g, k.text, k.answer.has_value());
                std::string head = text.substr(0, text.find('\n'));
                if (!head.empty() && head.back() == '\r' && head.size() < text.size()) head.pop_back();
                if (head.empty()) head = tr("A message");
                std::optional<std::string> detail;
                if (!text.empty()) detail = text;
                if (!k.answer) return {head, detail};
                return {fill(tr("{text} Answer: {answer}."),
                             {{"text", head}, {"answer", tr(*k.answer ? "Yes" : "No")}}),
                        detail};
            } else if constexpr (std::is_same_v<K, ch::Battle>) {
                auto foe = k.foe ? foe_name(g, *k.foe) : std::nullopt;
                if (foe)
                    return {fill(tr("Battle with {foe}: {result}. Our losses: {own}, theirs: {theirs}."),
                                 {{"foe", *foe},
                                  {"result", result_word(k.won)},
                                  {"own", k.own_losses},
                                  {"theirs", k.foe_losses}}),
                            std::nullopt};
                return {fill(tr("Battle: {result}. Our losses: {own}, theirs: {theirs}."),
                             {{"result", result_word(k.won)}, {"own", k.own_losses}, {"theirs", k.foe_losses}}),
                        std::nullopt};
            } else if constexpr (std::is_same_v<K, ch::Captured>) {
                return place_line("Taken: {place}.", k.location);
            } else if constexpr (std::is_same_v<K, ch::FirstVisit>) {
                return place_line("Entered: {place}.", k.location);
            } else if constexpr (std::is_same_v<K, ch::Hired>) {
                return unit_line("Hired: {unit} × {count}.", k.unit, k.count);
            } else if constexpr (std::is_same_v<K, ch::Dismissed>) {
                return unit_line("Dismissed: {unit} × {count}.", k.unit, k.count);
            } else if constexpr (std::is_same_v<K, ch::Fell>) {
                return unit_line("Fell outside battle: {unit} × {count}.", k.unit, k.count);
            } else if constexpr (std::is_same_v<K, ch::LevelUp>) {
                return {fill(tr("Hero's level: {level}."), {{"level", k.level}}), std::nullopt};
            } else if constexpr (std::is_same_v<K, ch::SpellLearned>) {
                return {fill(tr("Spell learnt: {spell}."), {{"spell", name_or_unknown(g.spell_name, k.spell)}}),
                        std::nullopt};
            } else if constexpr (std::is_same_v<K, ch::ArtefactFound>) {
                return item_line("Artefact found: {item}.", k.item);
            } else if constexpr (std::is_same_v<K, ch::ArtefactBought>) {
                return item_line("Artefact bought: {item}.", k.item);
            } else if constexpr (std::is_same_v<K, ch::QuestTaken>) {
                return quest_line("Quest taken: {quest}.", k.quest);
            } else if constexpr (std::is_same_v<K, ch::QuestDone>) {
                return quest_line("Quest completed: {quest}.", k.quest);
            } else if constexpr (std::is_same_v<K, ch::Noon>) {
                return {fill(tr("Noon report: gold {gold}, income {income}, wages {wages}."),
                             {{"gold", k.gold}, {"income", k.income}, {"wages", k.wages}}),
                        std::nullopt};
            } else {
                static_assert(std::is_same_v<K, ch::EarlierDaysNotRecorded>);
                return {std::string(tr("Earlier days are not recorded.")), std::nullopt};
            }
        },
        entry.kind);
}

std::vector<journal::Row> rows(const GameView& g) {
    std::vector<journal::Row> out;
    if (!g.chronicle) return out;
    const auto& chapters = g.chronicle->chapters;
    for (std::size_t c = 0; c < chapters.size(); ++c)
        for (const auto& e : chapters[c].entries) {
            const std::uint64_t in_day = e.at_minutes % 1440;
            char label[16];
            std::snprintf(label, sizeof label, "%02u:%02u. ", static_cast<unsigned>(in_day / 60),
                          static_cast<unsigned>(in_day % 60));
            auto [line, detail] = body(g, e);
            journal::Row r;
            r.minutes = static_cast<double>(e.at_minutes);
            r.title = label + line;
            r.text = detail.value_or("");
            r.chapter = static_cast<std::uint32_t>(c);
            out.push_back(std::move(r));
        }
    return out;
}

std::vector<std::string> highlight_lines(const GameView& g, const ch::Summary& s) {
    std::vector<std::string> out;
    const auto& h = s.highlights;
    if (h.biggest_battle)
        if (const auto* b = std::get_if<ch::Battle>(&h.biggest_battle->kind)) {
            const std::uint64_t day = ch::day_number(h.biggest_battle->at_minutes, s.from_minutes);
            auto foe = b->foe ? foe_name(g, *b->foe) : std::nullopt;
            if (foe)
                out.push_back(fill(tr("Biggest battle — day {day}: against {foe}, {result} (losses {own} : {theirs})"),
                                   {{"day", day},
                                    {"foe", *foe},
                                    {"result", result_word(b->won)},
                                    {"own", b->own_losses},
                                    {"theirs", b->foe_losses}}));
            else
                out.push_back(fill(tr("Biggest battle — day {day}: {result} (losses {own} : {theirs})"),
                                   {{"day", day},
                                    {"result", result_word(b->won)},
                                    {"own", b->own_losses},
                                    {"theirs", b->foe_losses}}));
        }
    if (h.most_hired)
        if (const auto* k = std::get_if<ch::Hired>(&h.most_hired->kind))
            out.push_back(fill(tr("Most hired at once — {count} {unit} (day {day})"),
                               {{"count", k->count},
                                {"unit", name_or_unknown(g.unit_name, k->unit)},
                                {"day", ch::day_number(h.most_hired->at_minutes, s.from_minutes)}}));
    if (h.richest)
        if (const auto* n = std::get_if<ch::Noon>(&h.richest->kind))
            out.push_back(fill(tr("Richest moment — {gold} (day {day})"),
                               {{"gold", n->gold}, {"day", ch::day_number(h.richest->at_minutes, s.from_minutes)}}));
    if (h.longest_walk) {
        const auto [day_index, steps] = *h.longest_walk;
        const std::uint64_t at = day_index > UINT64_MAX / 1440 ? UINT64_MAX : day_index * 1440;
        out.push_back(fill(tr("Longest walk — {steps} cells (day {day})"),
                           {{"steps", steps}, {"day", ch::day_number(at, s.from_minutes)}}));
    }
    return out;
}

}  // namespace rules::chronicle
