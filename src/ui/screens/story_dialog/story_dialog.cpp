#include "ui/screens/story_dialog/story_dialog.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "core/diag/log.hpp"
#include "core/local/local.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/triggers/dialog_pick.hpp"
#include "game/rules/triggers/story.hpp"
#include "ui/kit/controls/assets/assets.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/chrome/steel.hpp"
#include "ui/kit/controls/widgets/text_effects.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/controls/dialogs/dialog.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/shell/keys.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/controls/widgets/marble.hpp"

namespace ui::story_dialog {

namespace tr = rules::triggers;

namespace {

constexpr shell::Color BODY{0.96f, 0.91f, 0.76f, 1};
constexpr shell::Color SPEAKER{0.98f, 0.84f, 0.42f, 1};
constexpr shell::Color LABEL{1, 0.98f, 0.94f, 1};

bool choice_button(shell::Rect r, std::string_view label, float size) {
    const uint32_t st = widgets::button_state(r, true);
    // HELD_DOWN only draws the pressed look.
    widgets::marble_frame(r, true, st & widgets::HELD_DOWN, false);
    const std::string shown = widgets::ellipsize(label, r.w - 16 * size / 14, size);
    widgets::shadow_text(shown, LABEL, r.x + (r.w - widgets::measure(shown, size).width) / 2,
                         r.y + r.h / 2 + 0.36f * size, size);
    return st & widgets::CLICKED;
}

// The dialog whose OK key a press armed: it answers on the release, as the
// game's other windows do, so the press that opened nothing answers nothing.
constinit local::Local<std::string> OK_ARMED{[] { return std::string(); }};

// The choice a number key picked this frame (1 the first, up to 9).
std::optional<size_t> number_key(size_t choices) {
    using shell::Key;
    for (size_t i = 0; i < choices && i < 9; ++i)
        if (widgets::key(uint16_t(uint16_t(Key::Num1) + i)) || widgets::key(uint16_t(uint16_t(Key::Kp1) + i))) return i;
    return std::nullopt;
}

// This frame's key answer: a number key picks; a dialog without choices
// takes the OK key (Escape among them, as an event window does). Escape
// leaves a dialog with choices open: a pick is the player's own.
std::optional<size_t> key_answer(const Shown& shown) {
    if (!shown.choices.empty()) {
        if (widgets::esc_pressed() && !frame_input::SWALLOWED.slot()) frame_input::SWALLOWED.slot() = true;
        return number_key(shown.choices.size());
    }
    std::string& armed = OK_ARMED.slot();
    if (armed != shown.dialog) armed.clear();
    if (widgets::ok_key_pressed()) armed = shown.dialog;
    if (!armed.empty() && widgets::ok_key_released()) {
        armed.clear();
        return 0;
    }
    return std::nullopt;
}

}  // namespace

std::optional<Shown> waiting(const rules::playthrough::Game& game) {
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
    widgets::under_message();
    const game_look::WindowOut out = game_look::window_styled(r, shown.title, 0, false);
    const shell::Rect c = out.content;

    const float top = c.y + 14 * k;
    if (shown.speaker) {
        const shell::Rect p{c.x + 16 * k, top, portrait, portrait};
        assets.draw_portrait(*shown.speaker, false, p);
        chrome::silver_frame(p, 1.5f * k);
    }
    float y = top + 0.8f * row;
    if (!shown.speaker_name.empty()) {
        widgets::shadow_text(shown.speaker_name, SPEAKER, c.x + text_x, y, size);
        y += row + 4 * k;
    }
    for (const std::string& line : lines) {
        widgets::shadow_text(line, BODY, c.x + text_x, y, size);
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
    if (!picked) picked = key_answer(shown);
    if (picked) audio::cue(audio::CLICK);
    return picked;
}

std::vector<rules::playthrough::Event> answer(rules::playthrough::Game& game, std::string_view dialog,
                                              std::string_view choice) {
    std::vector<rules::playthrough::Event> events = rules::playthrough::pick_dialog_choice(game, dialog, choice);
    diag::play(game.clock.label(), "STORY dialog \u00ab" + std::string(dialog) + "\u00bb answered \u00ab" +
                                       std::string(choice) + "\u00bb, gold " + std::to_string(game.gold));
    return events;
}

}  // namespace ui::story_dialog
