#include "game/rules/experience/experience.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/rules/content/content.hpp"

namespace rules::experience {

using qm::data::Bonus;
using qm::data::Stat;

namespace {

// Round half to even (the default floating-point rounding mode).
double round_even(double x) { return std::nearbyint(x); }

// One pass over the ability list gives every flag the formula asks.
struct Flags {
    bool any = false;
    bool spear = false, unvuln_ghost = false, vamp_evasive = false, garrison = false, dead = false;
    bool power18 = false, god_anger = false, god_strike = false, counterblow = false, flank = false;
    bool extra15 = false, curse_ghost = false, poison = false, artillery = false;
};

Flags flags_of(const units::Stats& s) {
    Flags f;
    f.any = !s.abilities.empty();
    for (const Bonus& b : s.abilities) {
        switch (b.kind()) {
            case Bonus::SpearDefense: f.spear = true; break;
            case Bonus::Unvulnerabe: f.unvuln_ghost = true; break;
            case Bonus::Ghost: f.unvuln_ghost = f.curse_ghost = true; break;
            case Bonus::VampirsGist: f.vamp_evasive = f.power18 = true; break;
            case Bonus::OldVampirsGist: f.vamp_evasive = f.power18 = f.extra15 = true; break;
            case Bonus::Evasive: f.vamp_evasive = true; break;
            case Bonus::Garrison: f.garrison = true; break;
            case Bonus::Dead: f.dead = true; break;
            case Bonus::FastDead: f.dead = f.extra15 = true; break;
            case Bonus::ArmorIgnore: f.power18 = true; break;
            case Bonus::Artillery: f.power18 = f.artillery = true; break;
            case Bonus::GodAnger: f.god_anger = true; break;
            case Bonus::GodStrike: f.god_strike = true; break;
            case Bonus::Counterblow: f.counterblow = true; break;
            case Bonus::FlankStrike: f.flank = true; break;
            case Bonus::HorseAtack: f.extra15 = true; break;
            case Bonus::DeathCurse: f.curse_ghost = true; break;
            case Bonus::Poison: f.poison = true; break;
            default: break;
        }
    }
    return f;
}

}  // namespace

int32_t strength(const units::Stats& s, int32_t b, int32_t threshold) {
    const auto& v = s.values;
    int64_t H = v[Stat::Hits], A = v[Stat::AttackBlow], D = v[Stat::DefenceBlow], R = v[Stat::AttackShot];
    int64_t RD = v[Stat::DefenceShot], M = v[Stat::MagicPower], I = v[Stat::Initiative], N = v[Stat::Manevres];
    int64_t PL = v[Stat::ProtectLife], PD = v[Stat::ProtectDeath], PE = v[Stat::ProtectElemental];
    int64_t RG = v[Stat::Regen], V = v[Stat::Vampirizm];
    if (H == 0) return 0;
    Flags f = flags_of(s);
    double h = static_cast<double>(H), a = static_cast<double>(A), r = static_cast<double>(R);
    double m = static_cast<double>(M);

    bool ranged;
    if (R > A) ranged = a * 0.5 >= m ? R > M : (R > M || r * 0.5 < m);
    else ranged = a * 0.5 < m && r * 0.5 < m;

    double c = h * static_cast<double>(RG) / 100.0;
    int64_t e, w;
    if (ranged) {
        e = std::max<int64_t>(D + b - 5, 0);
        w = RD + b + 5;
    } else {
        e = D + b;
        w = RD + b;
    }
    double L = round_even(
        (std::exp(static_cast<double>(e) / 21.5) / 1.17 + std::exp((c + static_cast<double>(w)) / 30.3) / 1.07) * h);
    if (!f.any) {
        L = L + h;
    } else {
        if (f.spear) L = L * 1.15;
        if (f.unvuln_ghost) L = 10.0 * h;
        if (f.vamp_evasive) L = L * 1.5;
        if (f.garrison) L = L * 2.0;
        L = L + h;
        if (f.dead) L = L * 1.7;
    }
    L = L + L * (1.5 * static_cast<double>(PE) + static_cast<double>(PL + PD)) / 560.0;

    double P;
    if (R >= M && R >= A) P = 1.4 * r;
    else if (A >= M && A >= R) P = a;
    else P = 0.0;
    if (f.any && f.power18) P = P + 18.0;
    if (M > R && M > A && N > 0) {
        double n = static_cast<double>(N);
        switch (s.direction) {
            case 1:  // ToEnemy
                P = 0.2 * m + 0.8 * m * (n - 1.0) / n;
                if (s.school == 1) P = P + 25.0;
                break;
            case 2: P = m; break;         // ToAlly
            default: P = 1.2 * m; break;  // ToAll or none
        }
    }
    if (f.any) {
        if (f.garrison) P = P * 2.0;
        if (f.god_anger) P = P + 10.0;
        if (f.god_strike) P = P + 20.0;
        if (f.counterblow) P = P + a;
        if (f.flank) P = P + static_cast<double>(A / 3);
    }
    double E = f.extra15 ? 0.15 * P : 0.0;

    double U = 0.0;
    if (I > 0) {
        double X = P * static_cast<double>(N) + E;
        U = X + X * static_cast<double>(I) / 100.0;
    }
    double S = (U + 1.0) * ((L + (U / h) * (L * static_cast<double>(V) / 100.0)) * 3.2) / 200.0;
    if (f.any) {
        if (f.curse_ghost) S = S + 150.0;
        if (f.poison) S = S * 1.1;
    }
    double y = round_even(S);
    int32_t Y;
    if (std::isnan(y)) Y = 0;
    else if (y >= 2147483647.0) Y = std::numeric_limits<int32_t>::max();
    else if (y <= -2147483648.0) Y = std::numeric_limits<int32_t>::min();
    else Y = static_cast<int32_t>(y);
    if (R >= threshold && !f.artillery) Y = Y / 3;
    return (Y == 0 || Y == 1) ? 1 : Y;
}

uint32_t cost_of(int32_t cost_multipler, int32_t s) {
    int32_t t = static_cast<int32_t>(int64_t{cost_multipler} * int64_t{s} / 100);
    if (t > 0) return static_cast<uint32_t>(t);
    return static_cast<uint32_t>(1 - int64_t{t});
}

uint32_t tactical(const content::Content& c, uint32_t unit, const units::Stats& s, int32_t defence_bonus) {
    int32_t st = strength(s, defence_bonus, c.options.shot_weapon_range);
    return cost_of(c.unit(unit).cost_multipler, st);
}

uint8_t role_with(const units::Stats& s, bool with_abilities) {
    const auto& v = s.values;
    int64_t A = v[Stat::AttackBlow], R = v[Stat::AttackShot], M = v[Stat::MagicPower];
    int64_t Q;
    if (M >= A && M >= R) Q = M + (A + R) / 3;
    else if (R >= A && R >= M) Q = R + (A + M) / 3;
    else Q = A + (R + M) / 3;
    if (with_abilities) {
        bool anger = false, pierce = false, strike = false, flank = false, counter = false;
        for (const Bonus& b : s.abilities) {
            switch (b.kind()) {
                case Bonus::GodAnger: anger = true; break;
                case Bonus::ArmorIgnore: pierce = true; break;
                case Bonus::GodStrike: strike = true; break;
                case Bonus::FlankStrike: flank = true; break;
                case Bonus::Counterblow: counter = true; break;
                default: break;
            }
        }
        Q += (anger ? 10 : 0) + (pierce ? 15 : 0) + (strike ? 20 : 0) + (flank ? 10 : 0) + (counter ? A : 0);
    }
    double q = static_cast<double>(Q) / 1.5;
    if (q <= static_cast<double>(M)) return 2;
    if (q <= static_cast<double>(R)) return 1;
    return 0;
}

int64_t side_strength(std::span<const SideEntry> entries) {
    int64_t F = 0, B = 0, Z = 0;
    size_t counted = 0;
    uint8_t last_role = 0;
    for (const SideEntry& e : entries) {
        if (e.hp <= 0) continue;
        ++counted;
        last_role = e.role;
        double d = e.max_hp > 1 ? static_cast<double>(e.max_hp) : 1.0;
        auto w = static_cast<int64_t>(round_even(static_cast<double>(e.value) * static_cast<double>(e.hp) / d));
        if (e.row == 0) {
            F += w;
        } else if (e.row == 1) {
            B += w;
            if (e.role != 0) B += w;
        } else {
            Z += w;
        }
    }
    double K = 0.0;
    if (B != 0) {
        double fb = static_cast<double>(F) * 0.8 / static_cast<double>(B) + 0.2;
        K = std::min(fb, 1.0) * static_cast<double>(B);
    }
    double G = static_cast<double>(F) + (K + static_cast<double>(Z));
    auto result = static_cast<int64_t>(round_even(G));
    if (counted == 1 && last_role != 0) result /= 5;
    return result;
}

}  // namespace rules::experience
