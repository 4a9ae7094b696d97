// Midnight market restocking: fixed goods stay, random goods are drawn
// anew by price band. The order and number of draws are part of every
// replay, so each step draws exactly where and as often as the rules say.
#include <algorithm>
#include <cmath>
#include <limits>

#include "game/rules/economy/price.hpp"
#include "game/rules/economy/restock.hpp"
#include "game/rules/playthrough/game.hpp"

namespace rules::economy {

bool shop_sells(const content::Content& c, world::LocationKind kind, uint32_t item) {
    using qm::data::ArtefactType;
    using world::LocationKind;
    const auto& def = c.item(item);
    const ArtefactType t = def.type;
    switch (kind) {
        case LocationKind::Town:
        case LocationKind::Market:
            if (t == ArtefactType::Potion || t == ArtefactType::Item) return false;
            break;
        case LocationKind::Church:
            if (t != ArtefactType::Amulet && t != ArtefactType::Potion) return false;
            break;
        default:
            if (t == ArtefactType::Item) return false;
    }
    const bool death = def.magic && *def.magic == qm::data::MagicKind::DeathMagic;
    if ((kind == LocationKind::Town || kind == LocationKind::Church) && death) return false;
    if (kind == LocationKind::Market && t == ArtefactType::Amulet && def.cost == 150) return false;
    return def.cost >= 0;
}

}  // namespace rules::economy

namespace rules::playthrough {

namespace {

using world::Good;
using world::LocationKind;
using Places = std::vector<std::optional<Good>>;

constexpr int32_t MAX_WIDENINGS = 10000;
constexpr int32_t MAX_ATTEMPTS = 26;
constexpr uint32_t TOWN_FIRST[5] = {95, 96, 97, 114, 115};

// Nearest integer, halves to even, saturated to 32 bits.
int32_t round_sat(double x) {
    const double r = std::nearbyint(x);
    if (!(r < 2147483647.0)) return std::numeric_limits<int32_t>::max();
    if (!(r > -2147483648.0)) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(r);
}

struct Band {
    int32_t lo = 0;
    int32_t hi = 0;
    bool operator==(const Band&) const = default;
};

class Restock {
public:
    Restock(Game& g, world::Shop& shop, LocationKind kind) : g_(g), places_(shop.places) {
        const auto& c = *g.content;
        if (g.world.demo) {
            for (const auto& def : c.items) {
                const auto s = c.sources(def.global_index);
                if (std::find(s.begin(), s.end(), content::Source::Market) != s.end() &&
                    economy::shop_sells(c, kind, def.global_index))
                    sellable_.push_back({def.global_index, def.cost});
            }
        } else {
            std::vector<uint32_t> ids;
            ids.reserve(c.items.size());
            for (const auto& def : c.items) ids.push_back(def.global_index);
            std::sort(ids.begin(), ids.end());
            ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
            for (uint32_t id : ids)
                if (economy::shop_sells(c, kind, id)) sellable_.push_back({id, c.item(id).cost});
        }
    }

    int32_t draw(int32_t n) { return g_.rng.random(n); }

    // Walks upward from w while w < last and place w is filled.
    size_t search(size_t w) const {
        const size_t last = places_.empty() ? 0 : places_.size() - 1;
        while (w < last && places_[w]) ++w;
        return w;
    }
    bool filled(size_t w) const { return w >= places_.size() || places_[w].has_value(); }
    void put(size_t w, uint32_t item) {
        if (w >= places_.size()) return;  // a shop without places keeps its draws but takes nothing
        if (item == 0) places_[w].reset();
        else places_[w] = Good{item, false};
    }

    void rebuild(economy::Candidates& cand, Band b) const {
        cand.ids.clear();
        for (const auto& [id, cost] : sellable_)
            if (b.lo <= cost && cost <= b.hi) cand.ids.push_back(id);
        cand.last = static_cast<int64_t>(cand.ids.size()) - 1;
    }

    size_t count_of(uint32_t id) const {
        return static_cast<size_t>(
            std::count_if(places_.begin(), places_.end(), [&](const auto& p) { return p && p->item == id; }));
    }

    const std::vector<std::pair<uint32_t, int32_t>>& sellable() const { return sellable_; }

private:
    Game& g_;
    Places& places_;
    std::vector<std::pair<uint32_t, int32_t>> sellable_;  // (id, cost) in pool order
};

Band widen(Band b, int32_t n, int32_t lo, int32_t hi) {
    b.hi = round_sat(b.hi * 1.2);
    b.lo = round_sat(b.lo * 0.8);
    if (n != 1) {
        b.hi = std::min(b.hi, hi);
        b.lo = std::max(b.lo, lo);
    }
    return b;
}

}  // namespace

void Game::restock_market(size_t index) {
    auto& location = world.locations.at(index);
    if (!location.shop) return;
    world::Shop shop = std::move(*location.shop);
    const LocationKind kind = location.kind;
    const uint64_t now_minute = now();

    if (shop.timer - 1 < now_minute) {
        auto& places = shop.places;
        int32_t fixed = 0;
        for (auto& p : places) {
            if (p && !p->fixed) p.reset();
            if (p && p->fixed) ++fixed;
        }
        int32_t n = static_cast<int32_t>(shop.random) - fixed;

        const int32_t stored_high = shop.price[1];
        const int32_t r = rng.random(5);
        const int32_t hi = std::min(shop.price[1], 5000) + (r == 0 ? 1 : 0);
        const int32_t lo = std::min(shop.price[0] < 6 ? 5 : shop.price[0], hi);

        Restock rs(*this, shop, kind);
        size_t w = 0;
        if (kind == LocationKind::Town && !world.demo) {
            const int32_t k = n / 5;
            n -= k + 1;
            int32_t more = k + 1;
            if (n >= 7) {
                w = rs.search(0);
                rs.put(w, TOWN_FIRST[rng.random(5)]);
                more = k;
            }
            for (int32_t j = 0; j < more; ++j) {
                w = rs.search(w);
                rs.put(w, static_cast<uint32_t>(98 + rng.random(3)));
            }
        }

        if (n > 0) {
            const double d_span = static_cast<double>(hi) - static_cast<double>(lo);
            const double c = d_span / 180.0 + 1.0;
            int32_t hi_cur = hi;
            bool widened = false;
            economy::Candidates cand;
            for (int32_t i = 1; i <= n; ++i) {
                Band b;
                if (n == 1) {
                    b = {lo, hi_cur};
                } else {
                    double t = static_cast<double>(n - i) / static_cast<double>(n - 1);
                    t = t / (c - (c - 1.0) * t);
                    if (kind == LocationKind::Church) t = std::sqrt(t);
                    b.hi = widened ? round_sat(lo + std::nearbyint((0.5 * t + 0.5) * d_span)) : hi_cur;
                    b.lo = std::max(lo, round_sat(lo + std::nearbyint(t * d_span * 0.5)));
                }
                if (b.lo == b.hi) b.lo = round_sat(b.hi * 0.8);

                // Band check: a band is accepted by a non-zero draw.
                rs.rebuild(cand, b);
                bool accepted = false;
                for (int32_t widenings = 0;; ++widenings) {
                    if (cand.live() > 0 && rs.draw(static_cast<int32_t>(cand.live())) != 0) {
                        accepted = true;
                        break;
                    }
                    if (widenings == MAX_WIDENINGS) break;
                    const Band nb = widen(b, n, lo, hi);
                    if (nb != b) {  // the same band holds the same candidates
                        b = nb;
                        rs.rebuild(cand, b);
                    }
                }
                if (accepted) {
                    w = rs.search(w);
                    if (rs.filled(w)) {
                        widened = false;
                    } else {
                        widened = false;
                        bool done = false;
                        for (int32_t attempt = 1; attempt <= MAX_ATTEMPTS && !done; ++attempt) {
                            std::optional<uint32_t> drawn;
                            bool acceptable = false;
                            bool given_up = false;
                            while (true) {
                                if (cand.last < 0) {
                                    given_up = true;
                                    break;
                                }
                                const int64_t f = cand.last;
                                const auto dpos = static_cast<size_t>(rs.draw(static_cast<int32_t>(f + 1)));
                                const uint32_t id = cand.ids[dpos];
                                drawn = id;
                                const size_t have = rs.count_of(id);
                                acceptable = have == 0 || (have == 1 && stored_high < 501);
                                if (acceptable) {
                                    if (f > 0) {
                                        rs.put(w, id);
                                        done = true;
                                    }
                                    break;
                                }
                                cand.ids[dpos] = cand.ids[static_cast<size_t>(f)];
                                cand.last = f - 1;
                                if (cand.last == 0) break;
                            }
                            if (given_up || done) break;
                            b = widen(b, n, lo, hi);
                            rs.rebuild(cand, b);
                            widened = true;
                            if (acceptable || attempt == MAX_ATTEMPTS) {
                                rs.put(w, *drawn);
                                done = true;
                            }
                        }
                    }
                }
                hi_cur = b.lo;
            }
        }
        if (shop.random != 0) shop.timer = now_minute + 720;
    }

    for (auto& p : shop.places)
        if (p && !content->try_item(p->item)) p.reset();
    location.shop = std::move(shop);
}

}  // namespace rules::playthrough
