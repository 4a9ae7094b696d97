#include "core/trailer/shot.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/platform/env.hpp"
#include "core/text/utf8.hpp"
#include "core/text/white_space.hpp"

namespace trailer {

namespace {

std::string quoted(std::string_view word) { return "`" + std::string(word) + "`"; }

// Shortest round-trip decimal form, never with an exponent.
template <class F>
std::string number(F v) {
    if (v == 0) v = 0;  // no "-0"
    char buf[512];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return std::string(buf, r.ptr);
}

// A decimal floating-point word with one optional leading "+"; infinity and
// not-a-number are read too, so the callers decide about them.
template <class F>
std::optional<F> read_float(std::string_view word) {
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    if (word.empty() || word.front() == '+') return std::nullopt;
    F v{};
    auto r = std::from_chars(word.data(), word.data() + word.size(), v, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != word.data() + word.size()) return std::nullopt;
    return v;
}

// A time: one trailing "s" allowed, finite and not negative.
std::optional<double> read_time(std::string_view word) {
    if (!word.empty() && word.back() == 's') word.remove_suffix(1);
    auto t = read_float<double>(word);
    if (!t || !std::isfinite(*t) || *t < 0) return std::nullopt;
    return *t + 0.0;  // -0 as 0
}

std::optional<std::pair<float, float>> read_cell(std::string_view word) {
    auto comma = word.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    auto x = read_float<float>(platform::trim(word.substr(0, comma)));
    auto y = read_float<float>(platform::trim(word.substr(comma + 1)));
    if (!x || !y) return std::nullopt;
    return std::pair{*x, *y};
}

// Both numbers finite and within MAX_CELL of 0.
bool near(std::pair<float, float> c) {
    const auto one = [](float v) { return std::isfinite(v) && std::fabs(v) <= MAX_CELL; };
    return one(c.first) && one(c.second);
}

constexpr const char* FAR = ": cells and offsets are from -100000 to 100000";

// Whole cells, truncated toward zero; a cell past MAX_CELL, or not finite,
// is refused as far.
enum class CellRead { Bad, Far };
base::Result<Cell, CellRead> read_whole_cell(std::string_view word) {
    auto c = read_cell(word);
    if (!c) return base::err(CellRead::Bad);
    if (!near(*c)) return base::err(CellRead::Far);
    return Cell{static_cast<int32_t>(c->first), static_cast<int32_t>(c->second)};
}

std::optional<int32_t> read_i32(std::string_view word) {
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    if (word.empty() || word.front() == '+') return std::nullopt;
    int32_t v = 0;
    auto r = std::from_chars(word.data(), word.data() + word.size(), v);
    if (r.ec != std::errc() || r.ptr != word.data() + word.size()) return std::nullopt;
    return v;
}

Words split_words(std::string_view line) {
    Words words;
    size_t i = 0, start = std::string_view::npos;
    while (i < line.size()) {
        size_t at = i;
        char32_t c = text::next_utf8(line, i);
        if (text::is_white_space(c)) {
            if (start != std::string_view::npos) words.push_back(line.substr(start, at - start));
            start = std::string_view::npos;
        } else if (start == std::string_view::npos) {
            start = at;
        }
    }
    if (start != std::string_view::npos) words.push_back(line.substr(start));
    return words;
}

Fail fail(std::string_view label, std::string text) { return {std::string(label), std::move(text)}; }

struct Range {
    float lo, hi;
    bool lo_open;  // "above lo" rather than "at least lo"
    const char* text;
};

// The camera keys in the order their messages list them, with their ranges.
struct KeyRange {
    std::string_view key;
    Range range;
};
constexpr float INF = std::numeric_limits<float>::infinity();
constexpr KeyRange RANGES[] = {
    {"pitch", {0, 90, false, ": from 0 to 90 (90 is the top-down view, 0 to 5 the eyes view)"}},
    {"fov", {5, 120, false, ": from 5 to 120 degrees"}},
    {"dist", {0, INF, true, ": must be above 0"}},
    {"fit", {0, INF, true, ": must be above 0"}},
    {"bend", {0, 89, false, ": from 0 to 89 degrees"}},
    {"flat", {0, INF, false, ": must not be negative"}},
    {"radius", {0, INF, true, ": must be above 0"}},
    {"width", {0, INF, true, ": must be above 0"}},
    {"ahead", {0, INF, false, ": must not be negative"}},
    {"behind", {0, INF, false, ": must not be negative"}},
    {"near", {0, INF, false, ": must not be negative"}},
    {"yaw", {-INF, INF, false, ""}},
    {"eye", {0, 1, false, ": 0 or 1"}},
    {"height", {0.1f, 5, false, ": from 0.1 to 5 cells"}},
    {"horizon", {0, 1, false, ": 0 or 1"}},
    {"zoom", {0.4f, 2, false, ": from 0.4 to 2 (1 is the classic map)"}},
};

const char* const AT_KEYS =
    ": no such key (pitch, fov, dist, fit, bend, flat, radius, width, ahead, behind, near, yaw, eye, height, horizon, "
    "zoom, target, ease)";
const char* const KEYWORDS =
    ": no such line (map, save, hero, seed, size, fps, music, battles, hour, clock, look, ui, fog, view, edge, "
    "duration, event, at, walk, pass, reveal, battle, battle_speed, lang, layout, fps_counter)";

struct LookKey {
    std::string_view key;
    std::vector<std::string_view> words;
};
const std::vector<LookKey>& look_keys() {
    static const std::vector<LookKey> keys = {
        {"preset", {"original", "оригинал", "low", "medium", "high"}},
        {"lighting", {"off", "on", "cycle", "fixed"}},
        {"shadows", {"painted", "sun"}},
        {"water", {"off", "on"}},
        {"water_rate", {"every", "other", "third"}},
        {"water_quality", {"high", "medium", "low"}},
        {"weather", {"off", "on"}},
        {"living", {"off", "on"}},
        {"mist", {"off", "flat", "clouds"}},
        {"anim", {"on", "near", "off"}},
    };
    return keys;
}

std::string joined(const std::vector<std::string_view>& words, std::string_view sep) {
    std::string out;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i) out += sep;
        out += words[i];
    }
    return out;
}

// One of the given words, else the word and ": a, b or c".
Part<std::string_view> choice(const Words& values, std::string_view label,
                              std::initializer_list<std::string_view> words, const char* text) {
    auto v = one(values, label);
    if (!v.ok()) return v;
    if (std::find(words.begin(), words.end(), *v) == words.end()) return base::err(fail(label, quoted(*v) + text));
    return v;
}

Part<Target> parse_target(std::string_view v) {
    auto bad = [&](const char* text) { return base::err(fail("target", quoted(v) + text)); };
    auto finite = [](std::pair<float, float> c) { return std::isfinite(c.first) && std::isfinite(c.second); };
    auto far = [&](std::pair<float, float> c) { return !near(c) ? std::optional(bad(FAR)) : std::nullopt; };
    if (v.starts_with("hero")) {
        if (v == "hero") return Target{target::Hero{}};
        std::string_view rest = v.substr(4);
        if (rest.starts_with('+')) rest.remove_prefix(1);
        auto c = read_cell(rest);
        if (!c || !finite(*c)) return bad(": write hero or hero+dx,dy");
        if (auto e = far(*c)) return std::move(*e);
        return Target{target::Hero{c->first, c->second}};
    }
    if (v.starts_with("army:")) {
        const char* text = ": write army:<id>, or army:<id>+dx,dy (the id as --plan prints it, without the A)";
        std::string_view rest = v.substr(5);
        size_t digits = 0;
        while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
        auto id = platform::parse_unsigned(rest.substr(0, digits));
        if (digits == 0 || !id || *id > 255) return bad(text);
        rest.remove_prefix(digits);
        if (rest.starts_with('+')) rest.remove_prefix(1);
        if (rest.empty()) return Target{target::Army{static_cast<uint8_t>(*id), 0, 0}};
        auto c = read_cell(rest);
        if (!c || !finite(*c)) return bad(text);
        if (auto e = far(*c)) return std::move(*e);
        return Target{target::Army{static_cast<uint8_t>(*id), c->first, c->second}};
    }
    auto c = read_cell(v);
    if (!c || !finite(*c))
        return bad(": write a cell as x,y, or hero, or hero+dx,dy, or army:<id>, or army:<id>+dx,dy");
    if (auto e = far(*c)) return std::move(*e);
    return Target{target::Cell{c->first, c->second}};
}

// An at line's values into a keyframe; the time order is checked by the caller.
Part<Keyframe> parse_keyframe(const Words& values) {
    if (values.empty()) return base::err(fail("at", "needs a time first, e.g. `at 16s pitch=12`"));
    auto t = read_time(values[0]);
    if (!t) return base::err(fail("at", quoted(values[0]) + ": not a time (seconds, e.g. 16 or 16s)"));
    Keyframe key;
    key.time = *t;
    for (size_t i = 1; i < values.size(); ++i) {
        std::string_view w = values[i];
        auto eq = w.find('=');
        if (eq == std::string_view::npos) return base::err(fail("at", quoted(w) + ": write key=value"));
        std::string_view k = w.substr(0, eq), v = w.substr(eq + 1);
        if (k == "ease") {
            static constexpr std::pair<std::string_view, Ease> EASES[] = {
                {"linear", Ease::Linear}, {"in", Ease::In}, {"out", Ease::Out}, {"inout", Ease::InOut}};
            auto e = std::find_if(std::begin(EASES), std::end(EASES), [&](const auto& p) { return p.first == v; });
            if (e == std::end(EASES)) return base::err(fail("ease", quoted(v) + ": linear, in, out or inout"));
            key.ease = e->second;
            continue;
        }
        if (k == "target") {
            auto target = parse_target(v);
            if (!target.ok()) return base::err(std::move(target).error());
            key.target = *target;
            continue;
        }
        auto range = std::find_if(std::begin(RANGES), std::end(RANGES), [&](const auto& r) { return r.key == k; });
        if (range == std::end(RANGES)) return base::err(fail("at", quoted(k) + AT_KEYS));
        auto x = read_float<float>(v);
        if (!x) return base::err(fail(k, quoted(v) + " is not a number"));
        const Range& r = range->range;
        if (k == "yaw") {
            if (!std::isfinite(*x)) return base::err(fail(k, quoted(v) + ": not a finite number of degrees"));
        } else if (!std::isfinite(*x) || (r.lo_open ? !(*x > r.lo) : !(*x >= r.lo)) || !(*x <= r.hi)) {
            return base::err(fail(k, number(*x) + r.text));
        }
        slot(key, k) = *x;
    }
    return key;
}

Part<action::Reveal> parse_reveal(const Words& values) {
    if (values.size() != 3)
        return base::err(fail("reveal", "needs a time, a cell and a radius, e.g. `reveal 2s 12,30 3`"));
    auto t = read_time(values[0]);
    if (!t) return base::err(fail("reveal", quoted(values[0]) + ": not a time"));
    auto cell = read_whole_cell(values[1]);
    if (!cell)
        return base::err(fail("reveal", quoted(values[1]) + (cell.error() == CellRead::Far ? FAR : ": a cell is x,y")));
    auto radius = read_i32(values[2]);
    if (!radius) return base::err(fail("reveal", quoted(values[2]) + ": a radius is a whole number of cells"));
    if (*radius < 0 || *radius > 40)
        return base::err(fail("reveal", std::to_string(*radius) + ": a radius from 0 to 40 cells"));
    return action::Reveal{*t, *cell, 0, *radius};
}

struct Parser {
    Shot shot;
    std::vector<std::string> messages;
    uint64_t line = 0;

    void say(const Fail& f) { messages.push_back("line " + std::to_string(line) + ": " + f.label + ": " + f.text); }
    template <class T>
    bool take(Part<T>&& part, T& into) {
        if (!part.ok()) {
            say(part.error());
            return false;
        }
        into = std::move(part).value();
        return true;
    }

    void size(const Words& values) {
        auto v = one(values, "size");
        if (!v.ok()) return say(v.error());
        auto x = v->find('x');
        auto w = platform::parse_u32(v->substr(0, x));
        auto h = x == std::string_view::npos ? std::nullopt : platform::parse_u32(v->substr(x + 1));
        if (!w || !h) return say(fail("size", quoted(*v) + ": write WIDTHxHEIGHT, e.g. 1920x1080"));
        if (*w < 16 || *w > 5120 || *h < 16 || *h > 2160 || *w % 2 || *h % 2)
            return say(fail("size", std::to_string(*w) + "x" + std::to_string(*h) +
                                        ": width 16 to 5120 and height 16 to 2160, both even"));
        shot.width = *w;
        shot.height = *h;
    }

    void hour(const Words& values) {
        if (values.empty()) return say(fail("hour", "no value given"));
        if (values.size() == 1) {
            double h = 0;
            if (take(parse_hour(values[0]), h)) shot.start_hour = h;
            return;
        }
        if (values.size() > 2)
            return say(fail("hour", std::to_string(values.size()) +
                                        " values: write `hour <h>` (the start) or `hour <t> <h>` (a timed hour), e.g. "
                                        "`hour 6s 23`"));
        auto t = read_time(values[0]);
        if (!t) return say(fail("hour", quoted(values[0]) + ": not a time (seconds, e.g. 2 or 2s)"));
        double h = 0;
        if (take(parse_hour(values[1]), h)) shot.hours.push_back({*t, h});
    }

    void look(const Words& values) {
        if (values.empty())
            return say(fail("look", "needs at least one key=value, e.g. `look lighting=on shadows=sun`"));
        for (std::string_view w : values) {
            auto eq = w.find('=');
            if (eq == std::string_view::npos) return say(fail("look", quoted(w) + ": write key=value"));
            std::string_view k = w.substr(0, eq), v = w.substr(eq + 1);
            const auto& keys = look_keys();
            auto key = std::find_if(keys.begin(), keys.end(), [&](const LookKey& l) { return l.key == k; });
            if (key == keys.end()) {
                std::vector<std::string_view> names;
                for (const auto& l : keys) names.push_back(l.key);
                return say(fail("look", quoted(k) + ": no such key (" + joined(names, ", ") + ")"));
            }
            if (std::find(key->words.begin(), key->words.end(), v) == key->words.end())
                return say(fail("look", quoted(w) + ": " + joined(key->words, ", ")));
            shot.look.emplace_back(std::string(k), std::string(v));
        }
    }

    void duration(const Words& values) {
        auto v = one(values, "duration");
        if (!v.ok()) return say(v.error());
        auto t = read_time(*v);
        if (!t) return say(fail("duration", quoted(*v) + ": not a time (seconds, e.g. 16 or 16s)"));
        if (!(*t > 0)) return say(fail("duration", number(*t) + ": must be above 0"));
        if (*t > MAX_DURATION) return say(fail("duration", quoted(*v) + ": at most 86400 seconds"));
        shot.duration = *t;
        shot.duration_given = true;
    }

    void event(const Words& values) {
        if (values.size() != 2)
            return say(fail("event", "needs two words: the event number and the choice (0 is the first button)"));
        auto n = platform::parse_u32(values[0]);
        auto c = platform::parse_unsigned(values[1]);
        if (!n || !c)
            return say(fail("event", "`event " + std::string(values[0]) + " " + std::string(values[1]) +
                                         "`: needs an event number and a choice number"));
        shot.events[*n] = *c;
    }

    void at(const Words& values) {
        Keyframe key;
        if (!take(parse_keyframe(values), key)) return;
        if (!shot.keys.empty()) {
            double last = shot.keys.back().time;
            if (key.time < last) return say(fail("at", number(key.time) + "s: keyframes must go in time order"));
            if (key.time == last) return say(fail("at", number(key.time) + "s: another keyframe has this time"));
        }
        key.line = line;
        shot.keys.push_back(std::move(key));
    }

    void battle_speed(const Words& values) {
        if (values.size() == 1) {
            float p = 0;
            if (take(pace(values[0]), p)) shot.battle_speed = PaceLine{0, line, p};
            return;
        }
        if (values.size() != 2)
            return say(fail("battle_speed",
                            "write `battle_speed <x>` (the header) or `battle_speed <t> <x>` (a timed pace), e.g. "
                            "`battle_speed 2s 0.25`"));
        auto t = read_time(values[0]);
        if (!t) return say(fail("battle_speed", quoted(values[0]) + ": not a time (seconds, e.g. 2 or 2s)"));
        float p = 0;
        if (!take(pace(values[1]), p)) return;
        if (!shot.battle_speeds.empty()) {
            double last = shot.battle_speeds.back().time;
            if (*t < last) return say(fail("battle_speed", number(*t) + "s: battle_speed lines must go in time order"));
            if (*t == last) return say(fail("battle_speed", number(*t) + "s: another battle_speed line has this time"));
        }
        shot.battle_speeds.push_back({*t, line, p});
    }

    void keyword(std::string_view k, const Words& values) {
        std::string_view v;
        bool b = false;
        if (k == "map" || k == "save") {
            if (values.empty()) return say(fail(k, "no name given"));
            std::string name = joined(values, " ");
            if (k == "save") {
                shot.map = map_ref::Save{std::move(name)};
                return;
            }
            while (name.ends_with(".QMm")) name.resize(name.size() - 4);
            shot.map = map_ref::Scenario{std::move(name)};
        } else if (k == "hero") {
            if (take(choice(values, k, {"knight", "archmage", "ranger"}, ": knight, archmage or ranger"), v))
                shot.hero = std::string(v);
        } else if (k == "seed") {
            if (!take(one(values, k), v)) return;
            auto s = platform::parse_u32(v);
            if (!s) return say(fail(k, quoted(v) + ": not a whole number from 0 to 4294967295"));
            shot.seed = *s;
        } else if (k == "size") {
            size(values);
        } else if (k == "fps") {
            if (!take(one(values, k), v)) return;
            auto f = platform::parse_u32(v);
            if (!f) return say(fail(k, quoted(v) + ": not a whole number"));
            if (*f < 1 || *f > 120) return say(fail(k, std::to_string(*f) + ": from 1 to 120"));
            shot.fps = *f;
        } else if (k == "music" || k == "ui" || k == "fog" || k == "fps_counter") {
            if (take(on_off(values, k), b))
                (k == "music" ? shot.music : k == "ui" ? shot.ui : k == "fog" ? shot.fog : shot.fps_counter) = b;
        } else if (k == "battles") {
            if (take(choice(values, k, {"map", "show"}, ": map or show"), v)) shot.battles_show = v == "show";
        } else if (k == "hour") {
            hour(values);
        } else if (k == "clock") {
            if (take(choice(values, k, {"run", "hold"}, ": run or hold"), v)) shot.clock_hold = v == "hold";
        } else if (k == "look") {
            look(values);
        } else if (k == "view") {
            if (take(choice(values, k, {"flat", "25d"}, ": flat or 25d"), v)) shot.view_flat = v == "flat";
        } else if (k == "edge") {
            if (take(choice(values, k, {"clamp", "free"}, ": clamp or free"), v)) shot.edge_free = v == "free";
        } else if (k == "duration") {
            duration(values);
        } else if (k == "event") {
            event(values);
        } else if (k == "at") {
            at(values);
        } else if (k == "walk") {
            action::Walk w;
            if (!take(parse_walk(values), w)) return;
            w.line = line;
            shot.actions.emplace_back(std::move(w));
        } else if (k == "pass") {
            action::Pass p;
            if (!take(parse_pass(values), p)) return;
            p.line = line;
            shot.actions.emplace_back(p);
        } else if (k == "reveal") {
            action::Reveal r;
            if (!take(parse_reveal(values), r)) return;
            r.line = line;
            shot.actions.emplace_back(r);
        } else if (k == "battle") {
            if (!take(one(values, k), v)) return;
            while (v.starts_with('A')) v.remove_prefix(1);
            auto id = platform::parse_u32(v);
            if (!id) return say(fail(k, quoted(values[0]) + ": an army's id (the number --plan prints as A<id>)"));
            shot.battle = *id;
        } else if (k == "battle_speed") {
            battle_speed(values);
        } else if (k == "lang") {
            if (take(choice(values, k, {"ru", "en"}, ": ru or en"), v)) shot.lang = std::string(v);
        } else if (k == "layout") {
            if (take(choice(values, k, {"phone", "desktop"}, ": phone or desktop"), v))
                shot.layout_phone = v == "phone";
        } else {
            say(fail("line", quoted(k) + KEYWORDS));
        }
    }

    void checks() {
        if (!shot.map) messages.emplace_back("map: the shot names no map (`map <name>` or `save <file>`)");
        double last = 0;
        for (const auto& k : shot.keys) last = std::max(last, k.time);
        for (const auto& a : shot.actions) last = std::max(last, action_time(a));
        for (const auto& h : shot.hours) last = std::max(last, h.time);
        if (shot.duration_given) {
            if (last > shot.duration)
                messages.push_back("duration: " + number(shot.duration) + "s ends before a line at " + number(last) +
                                   "s");
        } else if (last == 0) {
            messages.emplace_back("duration: the shot has no time to play (give `duration <seconds>` or a timed line)");
        } else if (last > MAX_DURATION) {
            messages.push_back("duration: a line at " + number(last) + "s: at most 86400 seconds");
        } else {
            shot.duration = last;
        }
        std::stable_sort(shot.actions.begin(), shot.actions.end(),
                         [](const Action& a, const Action& b) { return action_time(a) < action_time(b); });
        std::stable_sort(shot.hours.begin(), shot.hours.end(),
                         [](const HourLine& a, const HourLine& b) { return a.time < b.time; });
        for (size_t i = 1; i < shot.hours.size(); ++i)
            if (shot.hours[i].time == shot.hours[i - 1].time)
                messages.push_back("hour: two timed hour lines at " + number(shot.hours[i].time) + "s");
        if (!shot.battles_show && (shot.battle_speed || !shot.battle_speeds.empty())) {
            line = shot.battle_speed ? shot.battle_speed->line : shot.battle_speeds.front().line;
            say(fail("battle_speed", "the pace is for a battle on its screen (`battles show`)"));
        }
        for (const auto& key : shot.keys) {
            line = key.line;
            for (const auto& r : RANGES) {
                if (!slot(key, r.key)) continue;
                if (shot.view_flat && r.key != "zoom")
                    say(fail(r.key, "`view flat` takes target and zoom only (`view 25d` for the others)"));
                else if (!shot.view_flat && r.key == "zoom")
                    say(fail("zoom", "zoom is the flat view's (`view flat`); the 2.5D view takes fit"));
            }
        }
    }
};

}  // namespace

uint64_t frame_count(double duration, uint32_t fps) {
    const double frames = std::round(duration * static_cast<double>(fps));
    if (!(frames > 0)) return 0;
    // A count past the integer range would be undefined to convert.
    if (!(frames < 18446744073709551616.0)) return UINT64_MAX;
    return static_cast<uint64_t>(frames);
}

double action_time(const Action& a) {
    return std::visit([](const auto& x) { return x.time; }, a);
}

std::optional<float>& slot(Keyframe& key, std::string_view name) {
    auto at = std::find(CAMERA_KEYS.begin(), CAMERA_KEYS.end(), name);
    return key.values[static_cast<size_t>(at - CAMERA_KEYS.begin()) % CAMERA_KEYS.size()];
}

const std::optional<float>& slot(const Keyframe& key, std::string_view name) {
    return slot(const_cast<Keyframe&>(key), name);
}

Part<std::string_view> one(const Words& values, std::string_view label) {
    if (values.empty()) return base::err(fail(label, "no value given"));
    if (values.size() > 1) return base::err(fail(label, "one value only, got " + std::to_string(values.size())));
    return values[0];
}

Part<bool> on_off(const Words& values, std::string_view label) {
    auto v = choice(values, label, {"on", "off"}, ": on or off");
    if (!v.ok()) return base::err(std::move(v).error());
    return *v == "on";
}

Part<double> parse_hour(std::string_view word) {
    auto h = read_float<double>(word);
    if (!h || !std::isfinite(*h) || *h < 0 || *h >= 24)
        return base::err(fail("hour", quoted(word) + ": an hour from 0 to 23 (fractions allowed, e.g. 6.5)"));
    return *h + 0.0;
}

Part<float> pace(std::string_view word) {
    auto p = read_float<float>(word);
    if (!p) return base::err(fail("battle_speed", quoted(word) + " is not a number"));
    if (!std::isfinite(*p) || *p < 0.05f || *p > 8.0f)
        return base::err(fail("battle_speed", number(*p) + ": from 0.05 to 8 times the animations"));
    return *p;
}

Part<action::Walk> parse_walk(const Words& values) {
    if (values.empty()) return base::err(fail("walk", "needs a time and a route of cells"));
    auto t = read_time(values[0]);
    if (!t) return base::err(fail("walk", quoted(values[0]) + ": not a time"));
    if (values.size() == 1) return base::err(fail("walk", "the route has no cell (write x,y x,y ...)"));
    action::Walk walk;
    walk.time = *t;
    for (size_t i = 1; i < values.size(); ++i) {
        auto cell = read_whole_cell(values[i]);
        if (!cell)
            return base::err(
                fail("walk", quoted(values[i]) + (cell.error() == CellRead::Far ? FAR : ": a cell is x,y")));
        walk.route.push_back(*cell);
    }
    return walk;
}

Part<action::Pass> parse_pass(const Words& values) {
    if (values.size() != 2)
        return base::err(fail("pass", "needs a time and a span, e.g. `pass 4s 3d` or `pass 4s 12h`"));
    auto t = read_time(values[0]);
    if (!t) return base::err(fail("pass", quoted(values[0]) + ": not a time"));
    std::string_view span = values[1];
    const char unit = span.empty() ? '\0' : span.back();
    auto n = span.size() < 2 ? std::nullopt : platform::parse_u32(span.substr(0, span.size() - 1));
    if (!n || (unit != 'h' && unit != 'd'))
        return base::err(fail("pass", quoted(span) + ": a span is a number of hours (h) or days (d), e.g. 3d"));
    const uint64_t hours = unit == 'd' ? uint64_t{*n} * 24 : *n;
    if (hours == 0 || hours > 8760) return base::err(fail("pass", quoted(span) + ": from 1 hour to 365 days"));
    return action::Pass{*t, 0, static_cast<uint32_t>(hours)};
}

std::optional<float> Shot::battle_pace(double t) const {
    std::vector<std::pair<double, float>> points;
    const bool timed_zero =
        std::any_of(battle_speeds.begin(), battle_speeds.end(), [](const PaceLine& p) { return p.time == 0; });
    if (battle_speed && !timed_zero) points.emplace_back(0.0, battle_speed->pace);
    for (const auto& p : battle_speeds) points.emplace_back(p.time, p.pace);
    std::stable_sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (points.empty()) return std::nullopt;
    if (t <= points.front().first) return points.front().second;
    if (t >= points.back().first) return points.back().second;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const auto& [ta, pa] = points[i];
        const auto& [tb, pb] = points[i + 1];
        if (ta <= t && t < tb) return pa + (pb - pa) * static_cast<float>((t - ta) / (tb - ta));
    }
    return std::nullopt;
}

base::Result<Shot, std::vector<std::string>> parse(std::string_view text) {
    Parser p;
    size_t pos = 0;
    while (pos < text.size()) {
        ++p.line;
        auto nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        Words words = split_words(line);
        if (words.empty()) continue;
        Words values(words.begin() + 1, words.end());
        p.keyword(words[0], values);
    }
    p.checks();
    if (!p.messages.empty()) return base::err(std::move(p.messages));
    return std::move(p.shot);
}

}  // namespace trailer
