// Stand-in for rules::battle: a fight between two AI sides is a fixed exchange of blows (each living fighter in turn strikes the first living foe for its blow, shot or magic less a tenth of the foe's building defence); turns, hit points and the experience awards are real outputs of that exchange, the engine's own arrangement, planner and side-record log are placeholders.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "rules/content/content.hpp"
#include "rules/units/unit.hpp"

namespace rules::battle {

struct AiFightSide {
    std::vector<units::Unit> units;
    int32_t defence = 0;
};

struct AiFightResult {
    std::vector<int32_t> hp[2];
    std::vector<std::pair<size_t, int32_t>> xp_awards[2];  // (fighter index, award)
    int32_t turns = 0;
};

inline AiFightResult ai_fight(const content::Content& c, const AiFightSide& a, const AiFightSide& b, int32_t end_turn) {
    AiFightResult r;
    const AiFightSide* sides[2] = {&a, &b};
    std::vector<int32_t> power[2];
    for (int s = 0; s < 2; ++s)
        for (const units::Unit& u : sides[s]->units) {
            r.hp[s].push_back(u.hp);
            const auto& d = c.unit(u.def);
            power[s].push_back(std::max({d.attack_blow, d.attack_shot, d.magic_power, 1}));
        }
    auto alive = [&](int s) {
        return std::any_of(r.hp[s].begin(), r.hp[s].end(), [](int32_t h) { return h > 0; });
    };
    int32_t dealt[2] = {0, 0};
    for (r.turns = 0; r.turns < std::max(end_turn, 1) && alive(0) && alive(1); ++r.turns) {
        for (int s = 0; s < 2; ++s) {
            const int o = 1 - s;
            for (size_t k = 0; k < r.hp[s].size(); ++k) {
                if (r.hp[s][k] <= 0) continue;
                auto target = std::find_if(r.hp[o].begin(), r.hp[o].end(), [](int32_t h) { return h > 0; });
                if (target == r.hp[o].end()) break;
                const int32_t hit = std::max(power[s][k] - sides[o]->defence / 10, 1);
                *target = std::max(*target - hit, 0);
                dealt[s] += hit;
            }
        }
    }
    for (int s = 0; s < 2; ++s)
        for (size_t k = 0; k < r.hp[s].size(); ++k)
            if (r.hp[s][k] > 0) r.xp_awards[s].push_back({k, dealt[s] / static_cast<int32_t>(r.hp[s].size())});
    return r;
}

}  // namespace rules::battle
