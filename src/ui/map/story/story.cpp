#include "ui/map/story/story.hpp"

#include <variant>

#include "core/diag/log.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/lang.hpp"
#include "core/i18n/tr.hpp"
#include "formats/qm/qmm/event_picture.hpp"
#include "formats/qm/qmm/texts.hpp"
#include "game/rules/events/engine.hpp"
#include "game/rules/playthrough/game.hpp"
#include "ui/kit/draw/chrome/art.hpp"
#include "ui/kit/draw/chrome/image.hpp"
#include "ui/kit/controls/game_texts/texts.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"

namespace ui::story {

using rules::playthrough::Game;

namespace {

std::string trimmed(std::string_view s) {
    const auto a = s.find_first_not_of(" \t\r\n");
    if (a == std::string_view::npos) return {};
    const auto b = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(a, b - a + 1));
}

// The source game's own text while the interface is Russian, else the English one.
std::string own_text(std::string_view section, std::string_view key, std::string_view english) {
    if (i18n::lang() == i18n::Lang::Russian)
        if (auto t = game_texts::ui_text(section, key); t && !trimmed(*t).empty()) return *t;
    return std::string(i18n::tr(english));
}

const qm::qmm::Event* event_of(const Game& g, uint16_t n) { return g.script ? g.script->event(n) : nullptr; }

// The last queued window when it is the event window of `event`.
dialog::Dialog* last_window_of(std::deque<dialog::Dialog>& dialogs, uint16_t event) {
    if (dialogs.empty()) return nullptr;
    dialog::Dialog& d = dialogs.back();
    return d.kind == 1 && d.event == event ? &d : nullptr;
}

std::optional<std::string> leader_caption(const Game& g, uint8_t army) {
    if (!g.leader_caption) return std::nullopt;
    for (const auto* list : {&g.world.armies, &g.world.inactive})
        for (const auto& a : *list)
            if (a.id == army) {
                std::string name = trimmed(qm::qmm::collapse_spaces(a.leader_name));
                if (name.empty()) return std::nullopt;
                return name;
            }
    return std::nullopt;
}

}  // namespace

std::string amount_text(int16_t amount) {
    if (amount >= 0) return "+ " + std::to_string(amount);
    return "- " + std::to_string(-int32_t(amount));
}

std::optional<std::string> own_title(const Game& g, uint16_t event) {
    if (const auto* e = event_of(g, event)) {
        const std::string t = trimmed(e->display_title());
        if (!t.empty()) return g.fill_text(t);
    }
    return std::nullopt;
}

std::string event_title(const Game& g, uint16_t event) {
    if (auto t = own_title(g, event)) return *t;
    return own_text("Event", "Title", "Event");
}

std::optional<chrome::Texture> custom_picture(std::span<const uint8_t> data) {
    auto pic = qm::qmm::event_picture_rgba(data);
    if (!pic || pic->width == 0 || pic->height == 0) return std::nullopt;
    qm::gfx::Image img;
    img.width = pic->width, img.height = pic->height;
    img.rgba.assign(pic->rgba.begin(), pic->rgba.end());
    auto t = chrome::make_texture(img);
    // Event pictures are small pixel art: kept sharp when scaled.
    if (t)
        if (shell::Gpu* gpu = sharp::gpu()) gpu->set_filter(t->id, shell::Filter::Nearest);
    return t;
}

dialog::Dialog event_dialog(const Game& g, uint16_t event, bool question) {
    dialog::Dialog d = dialog::Dialog::create(event_title(g, event));
    d.kind = 1;
    d.event = event;
    d.question = question;
    const qm::qmm::Event* e = event_of(g, event);
    if (!e) return d;
    const std::string& text = question && !trimmed(e->question).empty() ? e->question : e->message;
    d.markup = dialog::replace_all(text, "#HERONAME", g.hero_name());
    d.defeat = e->title.find("#DEFEAT") != std::string::npos || g.script->defeat_event == event;
    const auto& r = e->results;
    const auto& content = *g.content;
    switch (r.picture) {
        case 0:
            if (e->picture)
                if (auto t = custom_picture(*e->picture)) d.picture = dialog::Custom{*t};
            break;
        case 200:
        case 201:
            if (auto t = chrome::win_ugs(r.picture == 200 ? "Stnd-1" : "Stnd-2")) d.picture = dialog::Art{*t};
            break;
        case 202:
            if (auto leader = g.last_met_leader()) d.picture = dialog::Portrait{*leader};
            break;
        default:
            if (content.try_unit(r.picture)) d.picture = dialog::Portrait{r.picture};
            break;
    }
    if (question) return d;
    for (uint8_t s : r.spells_learned)
        if (s != 0 && content.spell(s)) d.spells_learnt.push_back(s);
    // Unit 0 is an empty slot, as the rules take it, even where the content has a unit 0.
    for (uint8_t u : r.units_add)
        if (u != 0 && content.try_unit(u)) d.units_joined.push_back(u);
    const auto op = rules::events::op_code(*e);
    if (!(op && *op == 6))
        for (uint8_t i : r.artifacts_add)
            if (i != 0 && content.try_item(i)) d.items_received.push_back(i);
    if (!op) {
        const auto line = [&](dialog::Resource kind, std::string_view pattern, uint16_t raw) {
            if (raw != 0)
                d.resources.emplace_back(kind, i18n::fill(i18n::tr(pattern), {{"n", amount_text(int16_t(raw))}}));
        };
        line(dialog::Resource::Gold, "Gold {n}", r.gold);
        line(dialog::Resource::Mana, "Mana {n}", r.mana);
        line(dialog::Resource::Experience, "Experience {n}", r.experience);
    }
    return d;
}

void notice(std::string_view text, uint16_t event, std::deque<dialog::Dialog>& dialogs) {
    dialog::Dialog* d = last_window_of(dialogs, event);
    if (!d || d->question) return;
    const std::string added = own_text("Event", "AddQuest", "Quest added to the journal");
    const std::string done = own_text("Event", "DelQuest", "Quest completed");
    if (!d->note || *d->note == added || *d->note == done) {
        if (d->note && *d->note == done && text == added) return;  // completion wins
        d->note = std::string(text);
    } else {
        *d->note += "   " + std::string(text);
    }
}

void show(const Game& g, const rules::events::EventOutcome& o, std::deque<dialog::Dialog>& dialogs) {
    using namespace rules::events;
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, Fired>) {
                if (x.message) dialogs.push_back(event_dialog(g, x.event, false));
            } else if constexpr (std::is_same_v<T, ItemsLost>) {
                if (auto* d = last_window_of(dialogs, x.event)) d->items_lost.assign(x.items.begin(), x.items.end());
            } else if constexpr (std::is_same_v<T, UnitsLost>) {
                if (auto* d = last_window_of(dialogs, x.event)) {
                    d->units_departed.clear();
                    for (uint32_t u : x.units)
                        if (g.content->try_unit(u)) d->units_departed.push_back(u);
                }
            } else if constexpr (std::is_same_v<T, MeetingArmy>) {
                if (auto* d = last_window_of(dialogs, x.event); d && d->picture)
                    d->picture_caption = leader_caption(g, x.army);
            } else if constexpr (std::is_same_v<T, Question>) {
                dialogs.push_back(event_dialog(g, x.event, true));
            } else if constexpr (std::is_same_v<T, QuestAdded>) {
                notice(own_text("Event", "AddQuest", "Quest added to the journal"), x.event, dialogs);
            } else if constexpr (std::is_same_v<T, QuestCompleted>) {
                notice(own_text("Event", "DelQuest", "Quest completed"), x.by, dialogs);
            } else if constexpr (std::is_same_v<T, LoopGuard>) {
                diag::log("scenario events: loop guard reached");
            } else if constexpr (std::is_same_v<T, ChainCut>) {
                diag::log("scenario events: chain at event " + std::to_string(x.event) + " cut (depth limit)");
            }
            // Declined, Victory and Defeat show nothing: the end screens read the engine's ending.
        },
        o);
}

}  // namespace ui::story
