// The trigger form drafts its trigger from the file's text every frame: a
// draft of the last trigger of a 5,000-line triggers file against parsing
// that text once with the plain TOML reader (aim: within 1.2x). The pair is
// timed in turns; b_over_a is the draft over the parse.
#include <benchmark/benchmark.h>

#include <string>

#include "authoring/studio/story/story.hpp"
#include "bench/support/paired.hpp"

namespace {

// 454 triggers of eleven lines each (about 5,000 lines), rows inline as the studio writes them.
std::string triggers_file() {
    std::string out = "# Many triggers.\n[vars]\ndread = 0\n\n";
    for (int i = 0; i < 454; ++i) {
        const std::string n = std::to_string(i);
        out += "[[trigger]]\nid = \"t" + n + "\"\nmap = \"coast\"\n";
        out += "when = { event = \"hero_enters\", at = [" + std::to_string(i % 50) + ", 7, 2, 2] }\n";
        out += "if = [{ var = \"dread\", op = \">=\", value = " + n + " }]\nthen = [\n";
        out += "    { set = \"dread\", value = 1 },\n    { dialog = \"gate\" },\n    { give_gold = " + n + " },\n]\n\n";
    }
    return out;
}

void BM_TriggerDraft(benchmark::State& state) {
    const std::string text = triggers_file();
    std::size_t keys = 0;
    std::optional<studio::story::TriggerDraft> draft;
    morvek_bench::paired(
        state, [&] { keys = toml_doc::parse(text)->root().size(); },
        [&] { draft = studio::story::trigger_draft(text, "t453"); });
    if (!draft || draft->then_rows.size() != 3 || keys != 2) state.SkipWithError("the draft is not the last trigger's");
    state.counters["lines"] = double(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace

BENCHMARK(BM_TriggerDraft)->UseManualTime()->Unit(benchmark::kMillisecond);
