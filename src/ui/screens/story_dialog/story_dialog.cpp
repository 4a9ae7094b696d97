#include "ui/screens/story_dialog/story_dialog.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "core/diag/log.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/triggers/story.hpp"
#include "ui/kit/assets/assets.hpp"
#include "ui/kit/audio/cue.hpp"
#include "ui/kit/chrome/draw.hpp"
#include "ui/kit/chrome/scale.hpp"
#include "ui/kit/chrome/text_effects.hpp"
#include "ui/kit/chrome/windows.hpp"
#include "ui/kit/dialogs/dialog.hpp"
#include "ui/kit/display/display.hpp"
#include "ui/kit/widgets/button.hpp"
#include "ui/kit/widgets/state.hpp"
#include "ui/kit/widgets/text.hpp"

namespace ui::story_dialog {

namespace tr = rules::triggers;

namespace {

constexpr shell::Color BODY{0.96f, 0.91f, 0.76f, 1};
constexpr shell::Color SPEAKER{0.98f, 0.84f, 0.42f, 1};
constexpr shell::Color LABEL{1, 0.98f, 0.94f, 1};

bool choice_button(shell::Rect r, std::string_view label, float size) {
    const uint32_t st = widgets::button_state(r, true);
    chrome::marble_frame(r, true, st & widgets::HELD_DOWN, false);
    const std::string shown = widgets::ellipsize(label, r.w - 16 * size / 14, size);
    chrome::shadow_text(shown, LABEL, r.x + (r.w - widgets::measure(shown, size).width) / 2,
                        r.y + r.h / 2 + 0.36f * size, size);
    return st & widgets::CLICKED;
}

}  // namespace

std::optional<Shown> waiting(const rules::game::Game& game) {
    if (!game.story || game.triggers.open.empty()) return std::nullopt;
    const tr::PendingDialog& open = game.triggers.open.front();
    Shown out;
    out.dialog = open.id;
    const tr::DialogDef* def = game.story->dialog(open.id);
    if (def) {
        out.title = game.story_text(def->title);
        out.text = game.story_text(def->text);
        out.speaker = def->speaker;
        if (def->speaker && game.content)
            if (const auto* u = game.content->try_unit(*def->speaker)) out.speaker_name = std::string(u->name);
    }
    // Only what the story offered when the dialog opened, in its order.
    for (const std::string& id : open.choices) {
        std::string text = id;
        if (def)
            for (const tr::Choice& c : def->choices)
                if (c.id == id) text = game.story_text(c.text);
        out.choices.push_back({id, std::move(text)});
    }
    return out;
}

std::optional<size_t> draw(const Shown& shown, const assets::Assets& assets) {
    const shell::Size sc = widgets::screen_size();
    if (sc.w <= 12 || sc.h <= 12) return std::nullopt;
    const float k = chrome::k();
    const float ts = std::max(display::TEXT_SIZE, 1.0f);
    const float size = 14 * k * ts, row = 19 * k * ts;
    const float w = std::min(460 * k, float(sc.w) - 16 * k);
    const float portrait = shown.speaker ? 84 * k : 0;
    // The text's left edge within the content, beside the portrait.
    const float text_x = portrait > 0 ? 30 * k + portrait : 20 * k;
    const std::vector<std::string> lines = widgets::wrap(shown.text, w - text_x - 28 * k, size);
    const float text_h = (shown.speaker_name.empty() ? 0 : row + 4 * k) + row * float(lines.size());
    const size_t buttons = std::max<size_t>(shown.choices.size(), 1);
    const float bh = 30 * k * ts, gap = 8 * k;
    const float body = std::max(portrait, text_h) + 18 * k;
    const float h = std::min(44 * k + body + float(buttons) * (bh + gap) + 16 * k, float(sc.h) - 8 * k);
    const float left = display::SAFE.left, right = float(sc.w) - display::SAFE.right;
    const shell::Rect r{std::round(left + (right - left - w) / 2), std::round((float(sc.h) - h) / 2), w, h};
    chrome::under_message();
    const chrome::WindowOut out = chrome::window_styled(r, shown.title, 0, false);
    const shell::Rect c = out.content;

    const float top = c.y + 14 * k;
    if (shown.speaker) {
        const shell::Rect p{c.x + 16 * k, top, portrait, portrait};
        assets.draw_portrait(*shown.speaker, false, p);
        chrome::silver_frame(p, 1.5f * k);
    }
    float y = top + 0.8f * row;
    if (!shown.speaker_name.empty()) {
        chrome::shadow_text(shown.speaker_name, SPEAKER, c.x + text_x, y, size);
        y += row + 4 * k;
    }
    for (const std::string& line : lines) {
        chrome::shadow_text(line, BODY, c.x + text_x, y, size);
        y += row;
    }

    const float bw = std::min(c.w - 40 * k, 360 * k);
    float by = top + body;
    std::optional<size_t> picked;
    if (shown.choices.empty()) {
        if (choice_button({c.x + (c.w - bw) / 2, by, bw, bh}, dialog::caption_text_in("Buttons", "Ok", "OK"), size))
            picked = 0;
    }
    for (size_t i = 0; i < shown.choices.size(); ++i, by += bh + gap)
        if (choice_button({c.x + (c.w - bw) / 2, by, bw, bh}, shown.choices[i].text, size) && !picked) picked = i;
    if (picked) audio::cue(audio::CLICK);
    return picked;
}

std::vector<rules::game::Event> answer(rules::game::Game& game, std::string_view dialog, std::string_view choice) {
    auto open = std::find_if(game.triggers.open.begin(), game.triggers.open.end(), [&](const tr::PendingDialog& d) {
        if (d.id != dialog) return false;
        if (d.choices.empty()) return choice.empty();
        return std::find(d.choices.begin(), d.choices.end(), choice) != d.choices.end();
    });
    if (open == game.triggers.open.end()) return {};
    game.triggers.open.erase(open);
    std::vector<rules::game::Event> events;
    if (game.story && !choice.empty()) {
        // Held for the call: an action may attach another story.
        const std::shared_ptr<const tr::Story> story = game.story;
        tr::Moments queue;
        if (const tr::DialogDef* d = story->dialog(dialog))
            for (const tr::Choice& c : d->choices)
                if (c.id == choice) {
                    for (const tr::Act& a : c.acts) game.act(a, *story, queue);
                    break;
                }
        queue.items.push_back(tr::When{tr::moment::DialogChoice{std::string(dialog), std::string(choice)}});
        events = game.run_queue_counted(*story, std::move(queue)).first;
        for (rules::game::Event& e : std::exchange(game.effect_events, {})) events.push_back(std::move(e));
    }
    diag::play(game.clock.label(), "STORY dialog \u00ab" + std::string(dialog) + "\u00bb answered \u00ab" +
                                       std::string(choice) + "\u00bb, gold " + std::to_string(game.gold));
    return events;
}

}  // namespace ui::story_dialog
