#include "game/rules/recording/watch.hpp"

#include <algorithm>
#include <limits>
#include <map>
#include <set>

#include "game/rules/battle/patch.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/recording/snapshot.hpp"
#include "game/rules/recording/snapshot_facts.hpp"

namespace rules::recording::watch {

namespace {

using namespace actions;

constexpr float FOREVER = std::numeric_limits<float>::infinity();

const PlayerAction* action_of(const stream::Entry& e) { return std::get_if<PlayerAction>(&e.input); }

bool is_start(const stream::Entry& e) {
    const auto* a = action_of(e);
    return a && std::holds_alternative<StartBattle>(*a);
}

bool ends_range(const stream::Entry& e) {
    const auto* a = action_of(e);
    return a && (std::holds_alternative<StartBattle>(*a) || std::holds_alternative<ResolveBattle>(*a) ||
                 std::holds_alternative<RetreatBattle>(*a));
}

uint64_t day_of(const playthrough::Game& g) { return g.now() / 1440; }

std::string unit_name(const content::Content& c, uint32_t def) {
    const auto* u = c.try_unit(def);
    return u ? std::string(u->name) : std::string("?");
}

// Every restore changes this thread's battle patch; work that is not
// playback puts it back.
class KeepPatch {
public:
    KeepPatch() : kept_(battle::patch_globals()) {}
    ~KeepPatch() { battle::set_patch_globals(kept_); }
    KeepPatch(const KeepPatch&) = delete;
    KeepPatch& operator=(const KeepPatch&) = delete;

private:
    battle::PatchGlobals kept_;
};

}  // namespace

struct ReplayPlayer::Guard {
    hook::ReadOnly guard = hook::read_only();
};

std::vector<Span> battle_spans(const std::vector<stream::Entry>& entries) {
    std::vector<Span> out;
    size_t i = 0;
    while (i < entries.size()) {
        if (!is_start(entries[i])) {
            ++i;
            continue;
        }
        size_t k = i + 1;
        while (k < entries.size() && !ends_range(entries[k])) ++k;
        out.emplace_back(i, k);
        i = k;
    }
    return out;
}

bool inside_battle(const std::vector<Span>& spans, size_t index) {
    return std::any_of(spans.begin(), spans.end(), [&](const Span& s) { return s.first < index && index <= s.second; });
}

base::Result<ReplayPlayer, std::string> ReplayPlayer::open(const std::filesystem::path& path,
                                                           std::shared_ptr<const content::Content> content,
                                                           std::optional<std::filesystem::path> install,
                                                           std::optional<std::string> map,
                                                           std::optional<snapshot::Package> package) {
    auto replay = file::read(path);
    if (!replay) return base::err(std::move(replay).error());
    return ReplayPlayer(std::move(replay).value(), std::move(content), std::move(install), std::move(map),
                        std::move(package));
}

ReplayPlayer::ReplayPlayer(file::ReplayFile replay, std::shared_ptr<const content::Content> content,
                           std::optional<std::filesystem::path> install, std::optional<std::string> map,
                           std::optional<snapshot::Package> package)
    : replay_(std::move(replay)), content_(std::move(content)), install_(std::move(install)), map_(std::move(map)),
      package_(std::move(package)) {
    for (const auto& s : replay_.segments) spans_.push_back(battle_spans(s.entries));
    KeepPatch keep;
    build_timeline();
}

ReplayPlayer::~ReplayPlayer() = default;
ReplayPlayer::ReplayPlayer(ReplayPlayer&&) noexcept = default;

void ReplayPlayer::build_timeline() {
    // A point is read for its facts alone; the statics (location ids and
    // names) come from one full restore per origin, which also tells whether
    // the points of that origin restore at all.
    struct Statics {
        std::vector<std::pair<uint16_t, std::string>> locations;  // id, name in the world's order
    };
    std::map<std::string, std::optional<Statics>> statics;
    std::optional<std::set<uint16_t>> held;
    bool fell = false, won = false;
    for (size_t seg = 0; seg < replay_.segments.size(); ++seg) {
        const file::Segment& s = replay_.segments[seg];
        std::vector<std::tuple<Place, uint64_t, std::string_view>> points{{Place{seg, 0}, s.day, s.body}};
        for (const auto& c : s.checkpoints) points.emplace_back(Place{seg, c.at}, c.day, c.body);
        for (const auto& [at, day, body] : points) {
            marks_.push_back(Mark{mark::RestorePoint{}, day, at});
            auto f = snapshot::facts(body);
            if (!f) continue;
            auto known = statics.find(f->origin);
            if (known == statics.end()) {
                std::optional<Statics> st;
                if (auto g = restore(body)) {
                    st.emplace();
                    for (const auto& l : g->world.locations) st->locations.emplace_back(l.id, l.name);
                }
                known = statics.emplace(f->origin, std::move(st)).first;
            }
            const std::optional<Statics>& st = known->second;
            if (!st || st->locations.size() != f->locations.size()) continue;
            std::set<uint16_t> now;
            for (size_t i = 0; i < f->locations.size(); ++i)
                if (f->locations[i].owned) now.insert(st->locations[i].first);
            if (held) {
                for (size_t i = 0; i < f->locations.size(); ++i) {
                    const auto& [id, name] = st->locations[i];
                    if (now.count(id) && !held->count(id)) marks_.push_back(Mark{mark::Taken{name}, day, at});
                }
                if (!fell && f->fallen) {
                    fell = true;
                    marks_.push_back(Mark{mark::HeroFell{}, day, at});
                }
                const auto& ls = f->locations;
                const auto camp = [](const snapshot::LocationFacts& l) { return l.kind == world::LocationKind::Camp; };
                if (!won && std::any_of(ls.begin(), ls.end(), camp) &&
                    std::all_of(ls.begin(), ls.end(), [&](const auto& l) { return !camp(l) || l.cleared; })) {
                    won = true;
                    marks_.push_back(Mark{mark::Victory{}, day, at});
                }
            }
            held = std::move(now);
        }
    }
    for (size_t seg = 0; seg < replay_.segments.size(); ++seg) {
        const file::Segment& s = replay_.segments[seg];
        std::vector<size_t> starts;
        for (size_t i = 0; i < s.entries.size(); ++i)
            if (is_start(s.entries[i])) starts.push_back(i);
        for (size_t i = 0; i < s.battles.size(); ++i) {
            const auto& [count, b] = s.battles[i];
            mark::Battle m;
            for (const auto& p : b.player) m.player.push_back(unit_name(*content_, p.second.def));
            for (const auto& u : b.enemy) m.enemy.push_back(unit_name(*content_, u.def));
            m.attacker = b.attacker;
            marks_.push_back(Mark{std::move(m), b.day, Place{seg, i < starts.size() ? starts[i] : count}});
        }
    }
    std::stable_sort(marks_.begin(), marks_.end(), [](const Mark& a, const Mark& b) { return a.at < b.at; });
}

base::Result<playthrough::Game, std::string> ReplayPlayer::restore(std::string_view body) const {
    hook::EngineScope engine;
    std::optional<snapshot::Install> install;
    if (install_) install = snapshot::Install{*install_, content_};
    return snapshot::Snapshot{std::string(body)}.restore(content_, install, map_, package_);
}

Drift ReplayPlayer::drift(std::string reason, Place at) const {
    const uint64_t day = player.game ? day_of(*player.game) : 0;
    return Drift{replay_.header.morvek, std::move(reason), day, at};
}

std::optional<Drift> ReplayPlayer::start_at(size_t seg, size_t index, std::string_view body) {
    auto g = restore(body);
    if (!g) return drift(std::move(g).error(), Place{seg, index});
    const auto& entries = replay_.segments[seg].entries;
    hook::install_playback(hook::Playback::of(entries));
    uint32_t track = 1;
    for (size_t i = 0; i < index && i < entries.size(); ++i)
        if (const auto* m = std::get_if<stream::MusicPick>(&entries[i].input)) track = m->track;
    player = play::Player(std::move(g).value(), track);
    cursor_ = reached_ = Place{seg, index};
    failure_.reset();
    pending_.clear();
    return std::nullopt;
}

void ReplayPlayer::arm() {
    if (player.game && cursor_.seg < replay_.segments.size())
        hook::install_playback(hook::Playback::of(replay_.segments[cursor_.seg].entries));
    if (const auto lang = i18n::lang_from_code(replay_.header.language); lang && !saved_language_) {
        saved_language_ = i18n::override_lang();
        i18n::set_override(*lang);
    }
    if (!guard_) guard_ = std::make_unique<Guard>();
}

void ReplayPlayer::disarm() {
    hook::take_playback();
    guard_.reset();
    if (saved_language_) i18n::set_override(*std::exchange(saved_language_, std::nullopt));
}

bool ReplayPlayer::seek_reached() const {
    if (const auto* day = std::get_if<uint64_t>(&seek_)) return player.game && day_of(*player.game) >= *day;
    if (const auto* place = std::get_if<Place>(&seek_)) return cursor_ >= *place;
    return false;
}

StepResult ReplayPlayer::pump(bool show_battles, float& budget) {
    while (true) {
        const bool seeking = !std::holds_alternative<std::monostate>(seek_);
        if (seeking && seek_reached()) {
            seek_ = std::monostate{};
            return Stepped::BudgetSpent;
        }
        if (budget <= 0.0f) return Stepped::BudgetSpent;
        arm();
        StepResult r = step(budget, show_battles && !seeking);
        disarm();
        if (const auto* s = std::get_if<Stepped>(&r)) {
            if (*s == Stepped::Done) continue;
            if (*s == Stepped::Ended) seek_ = std::monostate{};
        }
        return r;
    }
}

void ReplayPlayer::advance() {
    ++cursor_.index;
    reached_ = cursor_;
}

StepResult ReplayPlayer::step(float& budget, bool show_battles) {
    if (failure_) return *failure_;
    while (true) {
        if (cursor_.seg >= replay_.segments.size()) return Stepped::Ended;
        const file::Segment& s = replay_.segments[cursor_.seg];
        if (!player.game) {
            if (auto d = start_at(cursor_.seg, 0, s.body)) return *d;
            const uint64_t hash = snapshot::state_hash(*player.game);
            if (hash != s.hash && snapshot::recorded_state_hash(*player.game) != s.hash) {
                Drift d = drift("the segment's start restores to " + play::hash_text(hash) + ", recorded " +
                                    play::hash_text(s.hash),
                                Place{cursor_.seg, 0});
                if (!heal) return d;
                healed_.push_back(std::move(d));
            }
        }
        if (cursor_.index < s.entries.size()) break;
        if (cursor_.seg + 1 >= replay_.segments.size()) {
            cursor_.seg = replay_.segments.size();
            return Stepped::Ended;
        }
        player.game.reset();
        cursor_ = Place{cursor_.seg + 1, 0};
        hook::take_playback();
    }
    const file::Segment& s = replay_.segments[cursor_.seg];
    const stream::Entry& entry = s.entries[cursor_.index];
    const auto next = play::next_battle_act(s.entries, cursor_.index);
    if (show_battles && is_start(entry)) {
        auto r = player.start_battle_for_view(entry.stamp, budget);
        if (std::holds_alternative<bool>(r)) return Stepped::BudgetSpent;
        if (auto* d = std::get_if<std::string>(&r)) return heal_from(cursor_, std::move(*d));
        view_battle = std::move(std::get<battle::Battle>(r));
        advance();
        return Stepped::BattleReady;
    }
    player.next_act = next;
    play::Step r = player.apply_budget(entry, budget);
    if (const auto* done = std::get_if<bool>(&r)) {
        if (!*done) return Stepped::BudgetSpent;
        advance();
        return Stepped::Done;
    }
    std::string text = std::get<std::string>(std::move(r));
    if (const auto* h = std::get_if<stream::StateHash>(&entry.input)) {
        // The checkpoint itself may show that the recorded game agrees with
        // the played one where the entry's hash alone does not.
        for (const auto& c : s.checkpoints) {
            if (c.at != cursor_.index + 1) continue;
            std::optional<playthrough::Game> g;
            {
                KeepPatch keep;
                if (auto r2 = restore(c.body)) g = std::move(r2).value();
            }
            if (g && player.game && snapshot::recorded_state_hash(*g) == h->hash &&
                snapshot::state_hash(*g) == snapshot::state_hash(*player.game)) {
                advance();
                return Stepped::Done;
            }
            break;
        }
    }
    return heal_from(cursor_, std::move(text));
}

StepResult ReplayPlayer::heal_from(Place at, std::string text) {
    Drift d = drift(std::move(text), at);
    if (!heal) {
        failure_ = d;
        return d;
    }
    healed_.push_back(std::move(d));
    if (at.seg < replay_.segments.size()) {
        const file::Segment& s = replay_.segments[at.seg];
        for (const auto& c : s.checkpoints) {
            if (c.at <= at.index || inside_battle(spans_[at.seg], c.at)) continue;
            if (auto e = start_at(at.seg, c.at, c.body)) {
                failure_ = *e;
                return *e;
            }
            return Stepped::Done;
        }
    }
    hook::take_playback();
    if (at.seg + 1 < replay_.segments.size()) {
        player.game.reset();
        cursor_ = Place{at.seg + 1, 0};
        return Stepped::Done;
    }
    cursor_.seg = replay_.segments.size();
    return Stepped::Ended;
}

std::optional<Point> ReplayPlayer::checkpoint_before(size_t seg, size_t index) const {
    if (replay_.segments.empty() || seg == std::numeric_limits<size_t>::max()) return std::nullopt;
    const bool past = seg >= replay_.segments.size();
    if (past) seg = replay_.segments.size() - 1;
    const file::Segment& s = replay_.segments[seg];
    Point out{Place{seg, 0}, s.body};
    for (const auto& c : s.checkpoints)
        if ((past || c.at <= index) && !inside_battle(spans_[seg], c.at)) out = Point{Place{seg, c.at}, c.body};
    return out;
}

std::optional<Point> ReplayPlayer::checkpoint_before_day(uint64_t day) const {
    std::optional<Point> out;
    for (size_t seg = 0; seg < replay_.segments.size(); ++seg) {
        const file::Segment& s = replay_.segments[seg];
        if (s.day <= day) out = Point{Place{seg, 0}, s.body};
        for (const auto& c : s.checkpoints)
            if (c.day <= day && !inside_battle(spans_[seg], c.at)) out = Point{Place{seg, c.at}, c.body};
    }
    return out;
}

std::optional<Drift> ReplayPlayer::seek_from(const Point& point, Seek target) {
    auto d = start_at(point.at.seg, point.at.index, point.body);
    disarm();
    if (d) return d;
    seek_ = target;
    if (seek_reached()) seek_ = std::monostate{};
    return std::nullopt;
}

std::optional<Drift> ReplayPlayer::begin_seek_day(uint64_t day) {
    const auto point = checkpoint_before_day(day);
    if (!point) return drift("no checkpoint", Place{0, 0});
    return seek_from(*point, day);
}

std::optional<Drift> ReplayPlayer::begin_seek_place(Place place) {
    const auto point = checkpoint_before(place.seg, place.index);
    if (!point) return drift("no checkpoint before the place", place);
    return seek_from(*point, place);
}

std::vector<BattleAct> ReplayPlayer::take_battle_actions() {
    pending_.clear();
    std::vector<BattleAct> out;
    if (cursor_.seg >= replay_.segments.size()) return out;
    const auto& entries = replay_.segments[cursor_.seg].entries;
    size_t i = cursor_.index;
    for (; i < entries.size() && !ends_range(entries[i]); ++i) {
        const stream::Entry& e = entries[i];
        if (const auto* a = action_of(e)) {
            if (const auto* b = std::get_if<Battle>(a)) out.push_back(b->act);
            else pending_.push_back(e);
        } else if (std::holds_alternative<stream::GameStart>(e.input) ||
                   std::holds_alternative<stream::MusicPick>(e.input)) {
            pending_.push_back(e);
        }
    }
    cursor_.index = i;
    return out;
}

std::optional<Drift> ReplayPlayer::return_battle(battle::Battle b, const std::vector<BattleAct>& left) {
    const PlayerAction* a = nullptr;
    if (cursor_.seg < replay_.segments.size()) {
        const auto& entries = replay_.segments[cursor_.seg].entries;
        if (cursor_.index < entries.size()) a = action_of(entries[cursor_.index]);
    }
    const auto fail_with = [&](std::string text) -> std::optional<Drift> {
        StepResult r = heal_from(cursor_, std::move(text));
        if (const auto* d = std::get_if<Drift>(&r)) return *d;
        return std::nullopt;
    };
    if (!a || !(std::holds_alternative<ResolveBattle>(*a) || std::holds_alternative<RetreatBattle>(*a)))
        return fail_with("the battle's resolve is not at its place");
    const bool retreat = std::holds_alternative<RetreatBattle>(*a);
    std::vector<stream::Entry> pending = std::exchange(pending_, {});
    if (!left.empty() && b.outcome() != battle::Outcome::Ongoing)
        return fail_with("the battle ended before its recorded actions");
    arm();
    std::optional<std::string> text;
    if (!player.game) {
        text = "no game to give the battle back to";
    } else {
        for (const auto& e : pending) {
            float budget = FOREVER;
            play::Step r = player.apply_budget(e, budget);
            if (auto* d = std::get_if<std::string>(&r)) {
                text = std::move(*d);
                break;
            }
        }
        if (!text) text = player.give_back(std::move(b), left, retreat);
    }
    disarm();
    if (text) return fail_with(std::move(*text));
    advance();
    return std::nullopt;
}

uint64_t ReplayPlayer::first_day() const { return replay_.segments.empty() ? 0 : replay_.segments[0].day; }

uint64_t ReplayPlayer::last_day() const {
    if (marks_.empty()) return first_day();
    uint64_t out = 0;
    for (const auto& m : marks_) out = std::max(out, m.day);
    return out;
}

}  // namespace rules::recording::watch
