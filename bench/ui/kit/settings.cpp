// Writing the settings record as the file's indented text, beside the JSON
// library's dump(2) of the same values in the same key order (its floats
// widened, since it cannot print the 32-bit shortest form).
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "core/record/record.hpp"
#include "ui/kit/base/settings/settings.hpp"

namespace {

const ui::settings::Settings& record_of_a_player() {
    static const ui::settings::Settings s = [] {
        ui::settings::Settings s;
        s.music_volume = 0.35f;
        s.minimap_size = std::pair{280.5f, 210.0f};
        s.map_third_tune.pitch = 17.5f;
        s.keys = {{"Minimap", "J"}, {"Journal", "M"}, {"Photo", "K"}};
        s.holiday_asked = 1734000000;
        s.anim_speed = 60;
        for (int i = 0; i < 8; ++i)
            s.studio.recent.push_back({"/home/player/packs/pack-" + std::to_string(i), 1734000000ull + i});
        s.studio.layouts = {{"default", "tree|preview|log"}, {"wide", "tree,preview|log"}};
        s.studio.keys = {{"build", "F7"}};
        return s;
    }();
    return s;
}

// The same values as the library's ordered tree, keys in file order.
nlohmann::ordered_json library_tree() {
    const std::string compact = ui::settings::to_compact_text(record_of_a_player());
    return nlohmann::ordered_json::parse(compact);
}

void BM_SettingsWriteFileText(benchmark::State& st) {
    std::size_t bytes = 0;
    for (auto _ : st) {
        std::string t = ui::settings::to_file_text(record_of_a_player());
        bytes = t.size();
        benchmark::DoNotOptimize(t);
    }
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * bytes));
}

void BM_LibraryDump2(benchmark::State& st) {
    const nlohmann::ordered_json j = library_tree();
    std::size_t bytes = 0;
    for (auto _ : st) {
        std::string t = j.dump(2);
        bytes = t.size();
        benchmark::DoNotOptimize(t);
    }
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * bytes));
}

BENCHMARK(BM_SettingsWriteFileText);
BENCHMARK(BM_LibraryDump2);

}  // namespace
