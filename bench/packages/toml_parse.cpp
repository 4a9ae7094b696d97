// Our TOML reader against toml++ on a generated 0.5 MB map.toml and a 1.5 MB
// events.qmm.toml (aim: within 1.5x with spans kept); reading records
// against a bare walk of every node of the same parse (aim: 1.3x); and the
// peak memory of a 4 MiB `a = [0, 0, ...]` under a counting allocator (aim:
// under 16x the text), toml++'s beside it.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

#include "packages/pack/read/shapes.hpp"
#include "bench/support/counting_new.hpp"
#include "core/toml/document.hpp"

namespace {

using counting::live;
using counting::peak;

const std::string& map_text() {
    static const std::string t = [] {
        std::string s =
            "title = \"maps.big.title\"\nstart_date = \"1300-04-01\"\n"
            "relations = [[0, 1, 0, 0], [1, 0, 0, 0], [0, 0, 0, 0], [0, 0, 0, 0]]\n"
            "victory = { kind = \"defeat_all\" }\n\n[hero]\ncell = [3, 4]\nclasses = [\"knight\"]\ngold = 500\n";
        for (int i = 0; s.size() < 500'000; ++i) {
            const std::string n = std::to_string(i);
            if (i % 10 == 0) {
                s += "\n[[army]]  # a band\nid = \"army_" + n + "\"\nname = \"maps.big.army_" + n + "\"\ncell = [" +
                     std::to_string(i % 200) + ", " + std::to_string(i / 200) +
                     "]\nfaction = \"enemy\"\nmodel = \"bandits\"\ngold = 120\n"
                     "troops = [[\"qm:archer\", 2, 10], { unit = \"qm:militia\", count = 25 }]\n";
            } else {
                s += "\n[[object]]\nkind = \"trees\"\ncell = [" + std::to_string(i % 200) + ", " +
                     std::to_string(i / 200) + "]\nsprite = " + std::to_string(i % 7) + "\n";
            }
        }
        return s;
    }();
    return t;
}

const std::string& events_text() {
    static const std::string t = [] {
        std::string s = "# events carried over from an imported map\n";
        for (int i = 0; s.size() < 1'500'000; ++i) {
            s += "\n[[event]]\ngroup_colour = 1\nkind = 3\nstart_time = " + std::to_string(i * 1440) +
                 "\nrepeat = 0\nduration = 60\narchetype = 2\nonce = true\nunknown_165 = [0, 0, 1]\n"
                 "[event.conditions]\n";
            for (int k = 0; k < 12; ++k) s += "c" + std::to_string(k) + " = " + std::to_string(k * i % 97) + "\n";
            s += "[event.results]\n";
            for (int k = 0; k < 12; ++k) s += "r" + std::to_string(k) + " = " + std::to_string(k + i % 13) + "\n";
            s += "[event.flags]\nraw = 4\n";
        }
        return s;
    }();
    return t;
}

void walk(toml_doc::Value v, std::size_t& n) {
    ++n;
    if (v.kind() == toml_doc::Kind::Array) {
        for (toml_doc::Value e : v.elements()) walk(e, n);
    } else if (v.kind() == toml_doc::Kind::Table) {
        for (toml_doc::Key k : v.keys()) walk(k.value(), n);
    } else {
        n += v.raw().size();
    }
}

void ours(benchmark::State& st, const std::string& text) {
    for (auto _ : st) {
        auto d = toml_doc::parse(text);
        if (!d.ok()) st.SkipWithError(d.error().message.c_str());
        benchmark::DoNotOptimize(d);
    }
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * text.size()));
}

void theirs(benchmark::State& st, const std::string& text) {
    for (auto _ : st) {
        auto t = toml::parse(text);
        if (!t) st.SkipWithError("toml++ refused");
        benchmark::DoNotOptimize(t);
    }
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * text.size()));
}

void BM_OursMap(benchmark::State& st) { ours(st, map_text()); }
void BM_TomlPlusPlusMap(benchmark::State& st) { theirs(st, map_text()); }
void BM_OursEvents(benchmark::State& st) { ours(st, events_text()); }
void BM_TomlPlusPlusEvents(benchmark::State& st) { theirs(st, events_text()); }

// The events as their records hold them: typed keys, not free tables.
#define COUNTS(P, N) \
    std::uint32_t P##0 = 0, P##1 = 0, P##2 = 0, P##3 = 0, P##4 = 0, P##5 = 0, P##6 = 0, P##7 = 0, P##8 = 0, P##9 = 0, \
                  P##10 = 0, P##11 = 0
#define COUNT_KEYS(T, P) \
    pack::read::defaulted(#P "0", &T::P##0), pack::read::defaulted(#P "1", &T::P##1), \
        pack::read::defaulted(#P "2", &T::P##2), pack::read::defaulted(#P "3", &T::P##3), \
        pack::read::defaulted(#P "4", &T::P##4), pack::read::defaulted(#P "5", &T::P##5), \
        pack::read::defaulted(#P "6", &T::P##6), pack::read::defaulted(#P "7", &T::P##7), \
        pack::read::defaulted(#P "8", &T::P##8), pack::read::defaulted(#P "9", &T::P##9), \
        pack::read::defaulted(#P "10", &T::P##10), pack::read::defaulted(#P "11", &T::P##11)
struct Conditions {
    COUNTS(c, 12);
};
inline const auto& keys(pack::read::Of<Conditions>) {
    static const auto k = pack::read::record<Conditions>("ConditionsSpec", COUNT_KEYS(Conditions, c));
    return k;
}
struct Results {
    COUNTS(r, 12);
};
inline const auto& keys(pack::read::Of<Results>) {
    static const auto k = pack::read::record<Results>("ResultsSpec", COUNT_KEYS(Results, r));
    return k;
}
struct Event {
    std::uint8_t group_colour = 0, kind = 0;
    std::uint32_t start_time = 0, repeat = 0, duration = 0;
    std::uint16_t archetype = 0;
    bool once = false;
    std::vector<std::uint8_t> unknown_165;
    Conditions conditions;
    Results results;
    shapes::FlagsSpec flags;
};
inline const auto& keys(pack::read::Of<Event>) {
    using pack::read::defaulted;
    static const auto k = pack::read::record<Event>(
        "EventSpec", defaulted("group_colour", &Event::group_colour), defaulted("kind", &Event::kind),
        defaulted("start_time", &Event::start_time), defaulted("repeat", &Event::repeat),
        defaulted("duration", &Event::duration), defaulted("archetype", &Event::archetype),
        defaulted("conditions", &Event::conditions), defaulted("results", &Event::results),
        defaulted("once", &Event::once), defaulted("unknown_165", &Event::unknown_165),
        defaulted("flags", &Event::flags));
    return k;
}
struct Events {
    std::vector<Event> event;
};
inline const auto& keys(pack::read::Of<Events>) {
    static const auto k = pack::read::record<Events>("EventFile", pack::read::defaulted("event", &Events::event));
    return k;
}

template <class T>
void records(benchmark::State& st, const std::string& text) {
    for (auto _ : st) {
        auto r = pack::read::read_file<T>(text);
        if (!r.ok()) st.SkipWithError(r.error().message.c_str());
        benchmark::DoNotOptimize(r);
    }
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * text.size()));
}

void bare(benchmark::State& st, const std::string& text) {
    for (auto _ : st) {
        auto d = toml_doc::parse(text);
        std::size_t n = 0;
        walk(d->root(), n);
        benchmark::DoNotOptimize(n);
    }
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * text.size()));
}

void BM_RecordsMap(benchmark::State& st) { records<shapes::MapFile>(st, map_text()); }
void BM_BareWalkMap(benchmark::State& st) { bare(st, map_text()); }
void BM_RecordsEvents(benchmark::State& st) { records<Events>(st, events_text()); }
void BM_BareWalkEvents(benchmark::State& st) { bare(st, events_text()); }

const std::string& zeros() {
    static const std::string t = [] {
        std::string s = "a = [0";
        while (s.size() + 4 < toml_doc::MAX_TEXT) s += ", 0";
        return s + "]\n";
    }();
    return t;
}

template <class F>
void peak_of(benchmark::State& st, F parse) {
    const std::string& text = zeros();
    double ratio = 0;
    for (auto _ : st) {
        const std::size_t before = live.load();
        peak.store(before);
        parse(text);
        ratio = static_cast<double>(peak.load() - before) / static_cast<double>(text.size());
    }
    st.counters["peak_over_text"] = ratio;
}

void BM_PeakOurs(benchmark::State& st) {
    peak_of(st, [](const std::string& t) { benchmark::DoNotOptimize(toml_doc::parse(t)); });
}
void BM_PeakTomlPlusPlus(benchmark::State& st) {
    peak_of(st, [](const std::string& t) { benchmark::DoNotOptimize(toml::parse(t)); });
}

}  // namespace

BENCHMARK(BM_OursMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TomlPlusPlusMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursEvents)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TomlPlusPlusEvents)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordsMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareWalkMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordsEvents)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareWalkEvents)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakOurs)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PeakTomlPlusPlus)->Unit(benchmark::kMillisecond)->Iterations(1);
