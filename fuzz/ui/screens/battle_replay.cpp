// Random recorded battle actions, eight bytes each, replayed through the
// battle screen's advance for a bounded number of frames: no crash, no hang.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "game/rules/custom/session.hpp"
#include "ui/screens/battle_view/battle_view.hpp"
#include "ui/kit/base/clock/clock.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Frames step by 1/60 s without a window, so animations end.
    ui::clock::fixed::FIXED.store(true);
    static const auto content = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
    rules::custom::Session s = rules::custom::Session::create(*content);
    auto battle = s.setup.battle(*content, false);
    if (!battle) return 0;
    std::vector<ui::battle_view::RecordedAct> acts = ui::battle_view::acts_from_bytes(data, size);
    // A whole search-AI play-out per record would only make each run slow.
    std::erase_if(acts, [](const ui::battle_view::RecordedAct& a) {
        return std::holds_alternative<rules::recording::actions::battle_act::MaxPlayToEnd>(a);
    });
    ui::battle_view::BattleView v = ui::battle_view::BattleView::replay(std::move(*battle), std::move(acts));
    const ui::battle_view::Layout l = ui::battle_view::Layout::create(
        v.battle.formation.with_reserve, v.battle.formation.columns, false, ui::battle_view::Layout::Inputs{});
    v.speed_override = 16;
    for (int frame = 0; frame < 240 && !v.advance(l).first; ++frame) {
    }
    return 0;
}
