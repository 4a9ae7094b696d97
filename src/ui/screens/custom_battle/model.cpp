#include <algorithm>

#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "game/rules/battle/battle.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/custom_code/code.hpp"
#include "core/search/search.hpp"
#include "core/search/unicode.hpp"
#include "core/text/utf8.hpp"
#include "ui/kit/base/settings/settings.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/screens/custom_battle/lists.hpp"
#include "ui/screens/custom_battle/setup_view.hpp"

namespace ui::custom_battle {

namespace {

bool letter_or_digit(char32_t c) { return search::unicode::is_alphabetic(c) || search::unicode::is_numeric(c); }

size_t chars_of(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size();) ::text::next_utf8(s, i), ++n;
    return n;
}

}  // namespace

SetupView SetupView::create(const rules::content::Content& c) {
    SetupView v;
    v.session = rules::custom::Session::create(c);
    return v;
}

uint8_t ai_level(const settings::Settings& s) {
    if (s.max_ai) return 2;
    return s.expert_ai.value_or(false) ? 1 : 0;
}

void set_ai(settings::Settings& s, uint8_t level) {
    s.expert_ai = level >= 1;
    s.max_ai = level >= 2;
}

void next_ai(settings::Settings& s) { set_ai(s, uint8_t((ai_level(s) + 1) % 3)); }

void remove_member(SetupView& v, uint8_t side, size_t index) {
    v.session.setup.remove(team(side), index);
    if (side != v.side || !v.selected) return;
    if (*v.selected == index) v.selected.reset();
    else if (*v.selected > index) --*v.selected;
}

void switch_formation(SetupView& v, const rules::content::Content& c) {
    v.session.setup.wide = !v.session.setup.wide;
    v.session.setup.fit(c);
    v.selected.reset();
}

std::string copy_code(SetupView& v, const rules::content::Content& c, uint8_t ai, double now) {
    std::string code = rules::custom_code::encode(v.session.setup, c, ai);
    const size_t n = chars_of(code);
    v.notice = CodeNotice{i18n::fill(i18n::tr("Battle code copied ({n} characters): paste it in a chat. Ctrl+V here "
                                              "loads one."),
                                     {{"n", n}}),
                          false, now};
    return code;
}

void paste_code(SetupView& v, const rules::content::Content& c, settings::Settings& s, std::string_view text,
                double now) {
    if (search::unicode::trim(text).empty()) {
        v.notice = CodeNotice{rules::custom_code::empty_clipboard_message(), true, now};
        return;
    }
    if (text.size() > MAX_PASTE) {
        v.notice =
            CodeNotice{std::string(i18n::tr("The battle code is damaged: copy it whole and try again.")), true, now};
        return;
    }
    const auto r = rules::custom_code::decode(text, c);
    const std::string message = rules::custom_code::message(r);
    if (!r.ok()) {
        v.notice = CodeNotice{message, true, now};
        return;
    }
    rules::custom::Setup& setup = v.session.setup;
    setup.sides = r->sides;
    setup.ai_played = r->ai_played;
    setup.wide = r->wide;
    setup.fit(c);
    set_ai(s, std::min<uint8_t>(r->ai_level, 2));
    v.selected.reset();
    v.side = 0;
    const bool lacking = r->missing_units > 0 || r->missing_items > 0;
    v.notice = CodeNotice{message, lacking, now};
    // A code that loads whole clicks, whichever way it was pasted.
    if (!lacking) audio::cue(audio::CLICK);
}

std::string_view played_by_label(const SetupView& v, size_t army) {
    return v.session.setup.ai_played[std::min<size_t>(army, 1)] ? i18n::tr("Played by: the AI")
                                                                : i18n::tr("Played by: you");
}

bool notice_shown(const SetupView& v, double now) { return v.notice && now - v.notice->since < NOTICE_SECONDS; }

uint8_t result_of(bool fight_clicked, bool ready, bool enter, bool filter_used, bool back_or_close, bool escape) {
    if (fight_clicked) return FIGHT;
    if (ready && !filter_used && enter) return FIGHT;
    if (back_or_close) return LEAVE;
    if (filter_used) return STAY;
    if (escape) return LEAVE;
    return STAY;
}

void jump_to(ChoiceList& list, const std::vector<std::string>& names, const std::vector<char32_t>& typed, size_t rows) {
    for (char32_t ch : typed) {
        if (!letter_or_digit(ch)) continue;
        std::vector<std::string_view> views(names.begin(), names.end());
        const std::vector<size_t> at = search::jump_positions(views, search::fold_char(ch));
        if (at.empty()) continue;
        size_t pick = at.front();
        if (list.marked)
            for (size_t p : at)
                if (p > *list.marked) {
                    pick = p;
                    break;
                }
        list.marked = pick;
        if (pick < list.top || pick >= list.top + rows) list.top = pick >= rows / 2 ? pick - rows / 2 : 0;
    }
}

std::string list_note_text(size_t top, size_t rows, size_t entries) {
    if (entries <= rows) return {};
    return i18n::fill(i18n::tr("{first}–{last} of {all} (wheel scrolls)"),
                      {{"first", top + 1}, {"last", std::min(top + rows, entries)}, {"all", entries}});
}

}  // namespace ui::custom_battle
