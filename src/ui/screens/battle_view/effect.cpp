#include "ui/screens/battle_view/effect.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/frame_probe/frame_probe.hpp"
#include "game/rules/battle/sound.hpp"
#include "game/rules/content/content.hpp"
#include "ui/kit/draw/chrome/animations.hpp"
#include "ui/kit/draw/chrome/materials.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"

namespace ui::battle_view {

size_t effect_frame_index(size_t frames, float progress) {
    if (frames == 0) return 0;
    const float p = std::isnan(progress) ? 0 : std::clamp(progress, 0.0f, 1.0f);
    return std::min(frames - 1, size_t(std::floor(p * 24)));
}

std::string effect_key(const qm::data::BattleEffect& e) {
    return "battle-effect:" + e.name + ":[" + std::to_string(e.red) + ", " + std::to_string(e.green) + ", " +
           std::to_string(e.blue) + "]:" + std::to_string(e.alpha);
}

namespace {

std::optional<std::vector<chrome::Texture>> battle_effect_of(const rules::content::Content& content, size_t number) {
    if (number > 6) return std::nullopt;
    const qm::data::BattleEffect& e = content.options.battle_effects[number];
    if (e.name.find_first_not_of(" \t\r\n") == std::string::npos) return std::nullopt;
    auto frames = chrome::battle_effect_frames(effect_key(e), e);
    if (!frames || frames->empty()) return std::nullopt;
    return frames;
}

void draw_effect_centred(const chrome::Texture& t, float cx, float cy, float size) {
    chrome::premultiplied([&] {
        sharp::draw(t.id, cx - size / 2, cy - size / 2, {1, 1, 1, 1}, sharp::DrawParams::sized(size, size));
    });
}

}  // namespace

bool draw_effect(const rules::content::Content& content, size_t number, shell::Rect r, float progress) {
    const auto frames = battle_effect_of(content, number);
    if (!frames) return false;
    const qm::data::BattleEffect& e = content.options.battle_effects[number];
    const float s = r.w / 92;
    frame_probe::mark_effect();
    draw_effect_centred((*frames)[effect_frame_index(frames->size(), progress)], r.x + r.w / 2,
                        r.y + r.h / 2 + s * float(e.y_shift), 220 * s);
    return true;
}

bool draw_effect_frame(const rules::content::Content& content, size_t number, size_t frame, float cx, float cy,
                       float size) {
    const auto frames = battle_effect_of(content, number);
    if (!frames) return false;
    frame_probe::mark_effect();
    draw_effect_centred((*frames)[std::min(frame, frames->size() - 1)], cx, cy, size);
    return true;
}

size_t effect_number(const rules::battle::Battle& battle, size_t actor, rules::battle::OptionKind kind) {
    using K = rules::battle::OptionKind;
    switch (kind) {
        case K::Melee:
        case K::LongStrike: return 1;
        case K::Shot:
            return rules::battle::battle_sound_of(battle, actor, K::Shot) == rules::battle::BattleSound::StrongShot ? 1
                                                                                                                    : 0;
        case K::MagicStrike:
        case K::Curse: return 2;
        case K::Heal: return 4;
        default: return 3;
    }
}

}  // namespace ui::battle_view
