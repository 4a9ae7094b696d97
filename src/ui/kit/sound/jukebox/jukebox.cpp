#include "ui/kit/sound/jukebox/jukebox.hpp"

#include <algorithm>
#include <cmath>

#include "formats/qm/sound/table.hpp"

namespace ui::jukebox {

const std::vector<std::string> CANDIDATES = {"BkgMenuMain", "BkgAuthors", "BkgTriumph", "BkgDefeat", "BkgMap1",
                                             "BkgMap2",     "BkgMap3",    "BkgAuthors", "BkgMap4",   "BkgMap5",
                                             "BkgMap6",     "BkgMap7",    "BkgBattle1", "BkgBattle2"};

Mood Mood::of_app(uint8_t mood) {
    switch (mood) {
        case 0: return battle(true);
        case 1: return battle(false);
        case 3: return menu();
        case 4: return authors();
        case 5: return map();
        case 7: return victory();
        case 8: return defeat();
        default: return silence();
    }
}

Jukebox::Jukebox(const qm::sound::SoundTable& table) {
    for (const std::string& c : CANDIDATES)
        if (table.background(c)) available.push_back(c);
}

std::optional<std::pair<std::string, bool>> Jukebox::wanted(double now) const {
    using K = Mood::Kind;
    std::optional<std::pair<std::string, bool>> pick;
    switch (mood.kind) {
        case K::Silence: break;
        case K::Menu: pick = {"BkgMenuMain", true}; break;
        case K::Authors: pick = {"BkgAuthors", true}; break;
        case K::Map: pick = {triumph ? "BkgTriumph" : map_track, true}; break;
        case K::Battle: pick = {triumph ? "BkgTriumph" : mood.first ? "BkgBattle1" : "BkgBattle2", true}; break;
        case K::Victory:
            if (triumph) pick = {"BkgTriumph", true};
            else if (!done) pick = {"BkgTriumph", false};
            break;
        case K::Defeat:
            if (!done) pick = {"BkgDefeat", false};
            break;
    }
    if (!pick) return std::nullopt;
    for (const Retry& r : retries)
        if (r.name == pick->first && now < r.retry_at) return std::nullopt;
    if (std::find(available.begin(), available.end(), pick->first) == available.end()) return std::nullopt;
    return pick;
}

Answer Jukebox::update(Mood next, double now) {
    using K = Mood::Kind;
    if (next.kind != mood.kind) {
        mood = next;
        done = false;
        if (next.kind == K::Menu || next.kind == K::Authors || next.kind == K::Battle || next.kind == K::Defeat)
            triumph = false;
    } else if (next.kind == K::Battle && next.first != mood.first) {
        mood = next;
        done = false;
        triumph = false;
    }
    bool followed = state != State::Idle;
    if (followed && now >= ends_at) {
        const State was = state;
        state = State::Idle;
        if (was == State::Once) {
            done = true;
            return Answer::no_change();
        }
        const auto w = wanted(now);
        if (w && w->first == current) {
            ends_at = std::numeric_limits<double>::infinity();
            state = State::Repeat;
            return Answer::play(current);
        }
        followed = false;
    }
    const auto w = wanted(now);
    if (!w) {
        state = State::Idle;
        return followed ? Answer::silence() : Answer::no_change();
    }
    if (followed && w->first == current) return Answer::no_change();
    current = w->first;
    ends_at = std::numeric_limits<double>::infinity();
    state = w->second ? State::Repeat : State::Once;
    return Answer::play(current);
}

void Jukebox::started(const std::string& name, double start, double length) {
    std::erase_if(retries, [&](const Retry& r) { return r.name == name; });
    if (state != State::Idle && current == name) ends_at = start + length;
}

void Jukebox::failed(const std::string& name) {
    std::erase(available, name);
    std::erase_if(retries, [&](const Retry& r) { return r.name == name; });
    if (state != State::Idle && current == name) state = State::Idle;
}

double Jukebox::retry_later(const std::string& name, double now) {
    if (state != State::Idle && current == name) state = State::Idle;
    auto it = std::find_if(retries.begin(), retries.end(), [&](const Retry& r) { return r.name == name; });
    if (it == retries.end()) {
        retries.push_back({name, now, 0});
        it = retries.end() - 1;
    }
    if (it->tries < UINT32_MAX) ++it->tries;
    const uint32_t t = std::min<uint32_t>(it->tries, 16);
    const double delay = std::min(5.0 * std::ldexp(1.0, int(t) - 1), 60.0);
    it->retry_at = now + delay;
    return delay;
}

}  // namespace ui::jukebox
