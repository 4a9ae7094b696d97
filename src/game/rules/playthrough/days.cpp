// The two fixed moments of a day: midnight, when the world renews itself,
// and noon, when the hero's side is paid and the day's report is made.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/frame_probe/frame_probe.hpp"
#include "core/diag/panic.hpp"
#include "formats/qm/data/bonus.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/save/folders.hpp"

namespace rules::playthrough {

namespace {

// The global options keep the income percent among their extra keys.
int32_t income_percent(const content::Content& c) {
    const auto it = c.options.extra.find("IncomePercent");
    if (it == c.options.extra.end()) return 100;
    int32_t v = 100;
    const std::string& s = it->second;
    if (std::from_chars(s.data(), s.data() + s.size(), v).ec != std::errc()) return 100;
    return v;
}

void heal_percent(const content::Content& c, units::Unit& u, int64_t percent) {
    const int32_t max = u.max_hp(c);
    if (u.hp <= 0 || u.hp >= max) return;
    u.hp = saturate(std::min<int64_t>(int64_t{u.hp} + percent * max / 100, max));
}

void heal_troop(const content::Content& c, world::Troop& t, int64_t percent) {
    if (t.died_at || t.hurt <= 0) return;
    if (!c.try_unit(t.unit)) diag::panic("no unit " + std::to_string(t.unit));
    const units::Unit u = troop_unit_stats(c, t);
    const int64_t gain = percent * std::max(u.max_hp(c), 1) / 100;
    t.hurt = saturate(std::max<int64_t>(t.hurt - gain, 0));
}

int32_t pool_step(int32_t now, int32_t max, int32_t income) {
    if (max < 1 || now >= max) return now;
    const double f = 1.0 - static_cast<double>(now) / static_cast<double>(max);
    if (!(f > 0.0)) return now;
    const double grown = static_cast<double>(now) + std::nearbyint(std::sqrt(f) * income);
    return static_cast<int32_t>(std::clamp(grown, 0.0, static_cast<double>(max)));
}

}  // namespace

int32_t saturate(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int32_t add_saturated(int64_t a, int64_t b) { return saturate(a + b); }

float walk_pace(int32_t s) {
    if (s > 100) return 1.0f + static_cast<float>(std::min(s, 200) - 100) / 100.0f;
    const int32_t t = std::max(s, 0);
    return 150.0f / static_cast<float>(150 + (100 - t) * 250 / 100);
}

std::string_view name(HireError e) {
    static constexpr std::string_view N[] = {"NotOffered", "NotEnoughGold", "SquadFull"};
    return N[static_cast<size_t>(e)];
}

std::string_view name(TradeError e) {
    static constexpr std::string_view N[] = {"NoMarket", "NotEnoughGold", "NoSuchItem", "NotForSale"};
    return N[static_cast<size_t>(e)];
}

void Game::midnight() {
    const content::Content& c = *content;
    const int32_t growth = c.options.max_day_count_for_new_unit;
    for (size_t i = 0; i < world.locations.size(); ++i) {
        restock_market(i);
        world::Location& l = world.locations[i];
        for (world::Recruit& r : l.recruits) {
            if (!r.stock || *r.stock >= r.max || r.max < 1) continue;
            const int32_t h = growth / r.max;
            const int32_t drawn = rng.random(0x8000);
            if (h == 0 || drawn % h == 0) *r.stock += 1;
        }
        l.tribute_gold = pool_step(l.tribute_gold, l.gold_max, l.gold_income);
        l.tribute_mana = pool_step(l.tribute_mana, l.mana_max, l.mana_income);
    }

    const int32_t p = c.options.garrison_auto_heal;
    for (world::Location& l : world.locations) {
        for (world::Stationed& s : l.stationed) {
            const int32_t old_max = s.unit.max_hp(c);
            s.unit.follow_max(c, old_max);
            if (p > 0) heal_percent(c, s.unit, p);
        }
        if (p > 0)
            for (world::Troop& t : l.garrison) heal_troop(c, t, p);
    }

    const qm::data::Bonus medic(qm::data::Bonus::ArmyMedic);
    if (squad_has_any(medic))
        for (units::Unit& u : squad) heal_percent(c, u, 10);
    for (world::Army& a : world.armies) {
        bool has = false;
        for (const world::Troop& t : a.troops)
            if (!t.died_at && c.try_unit(t.unit) && troop_unit_stats(c, t).stats(c).has(medic)) has = true;
        if (!has) continue;
        for (world::Troop& t : a.troops) heal_troop(c, t, 10);
    }

    for (size_t i = 0; i < world.armies.size(); ++i) {
        world::Army& a = world.armies[i];
        if (!a.ai.enabled) continue;
        a.mind.village_avg = (a.mind.village_avg + a.mind.village_today) / 2;
        a.mind.village_today = 0;
        rescore_buildings(i);
    }
}

void Game::pay_noon_report(uint64_t day, std::vector<Event>& events) {
    noon_due.reset();
    noon_from = clock::whole_minutes(clock.minutes) / 1440 + 1;
    if (std::optional<DayReport> r = frame_probe::time(frame_probe::Stage::day, [&] { return new_day(day); })) {
        events.push_back(*r);
        noon_label = save::date_name(clock.minutes);
    }
}

std::optional<DayReport> Game::new_day(uint64_t day) {
    const content::Content& c = *content;
    ranger_heal(15);

    const int64_t percent = std::max(income_percent(c), 1);
    int64_t income = 0;
    using K = world::LocationKind;
    for (const world::Location& l : world.locations)
        if (std::holds_alternative<world::PlayerOwner>(l.owner) &&
            (l.kind == K::Town || l.kind == K::Castle || l.kind == K::Fort))
            income += percent * l.gold_income / 100;

    int64_t wages = 0;
    for (const units::Unit& u : squad) {
        if (u.hp < 1) continue;
        const auto [wage, in_mana] = unit_wage(u);
        if (!in_mana) wages += wage;
    }
    const int64_t full_wages = wages;
    if (squad_has_any(qm::data::Bonus(qm::data::Bonus::AddPayment))) {
        const int64_t f = (experimental.rear_service_flat || stored_income != 0) ? 178 : 78;
        wages = wages * f / 256;
    }

    const int32_t gold_before = gold, mana_before = mana;
    const economy::NoonPay paid = pay_noon();
    const bool report = full_wages != 0 || income != 0;
    if (report) ranger_heal(20);

    const uint64_t since_start = day >= start_day ? day - start_day : 0;
    if (since_start % 3 == 0 && world.demo) {
        for (size_t i = 0; i < world.locations.size(); ++i) {
            const world::Location& l = world.locations[i];
            if (l.kind != K::Camp || l.cleared) continue;
            size_t count = 0;
            for (const world::Army& a : world.armies) count += a.home && *a.home == i;
            if (count < 2) world.spawn_gang(i, l.tile[0], l.tile[1]);
        }
    }

    if (!report) return std::nullopt;
    chronicle.record(now(), chronicle::Noon{gold_before, saturate(income), saturate(wages)});
    DayReport r;
    r.day = day;
    r.income = saturate(income);
    r.wages = saturate(wages);
    r.mana_wages = paid.mana_wages;
    r.unpaid = paid.unpaid;
    r.deserted = paid.deserted;
    r.gold = gold_before;
    r.mana_total = mana_before;
    return r;
}

}  // namespace rules::playthrough
