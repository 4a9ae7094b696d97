// The differential tests' command line: "--replay" with an action list
// plays the list headless and writes the state and run traces.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "authoring/difftest/action.hpp"
#include "authoring/difftest/av_log.hpp"
#include "authoring/difftest/state.hpp"
#include "core/record/value.hpp"
#include "game/rules/rng/trace.hpp"

namespace qm::install {
struct QmInstall;
}

namespace difftest {

struct Handled {
    bool handled;
    int code;
};

// What one traced replay produces, in step order.
struct Replay {
    std::vector<State> states;
    std::vector<std::string> notes;  // "step <i>: <note>"
    std::vector<std::vector<rules::rng::trace::Draw>> draws;
    std::vector<record::Value> meta;
    std::vector<record::Value> looks;
    std::vector<AvLog> av;
};

// The two trace files "--out" writes; "--rng-from" reads the first.
inline constexpr std::string_view STATE_TRACE = "morvek.jsonl";
inline constexpr std::string_view RUN_TRACE = "morvek-run.jsonl";

// The differential run's part of the usage text.
inline constexpr const char* USAGE =
    "Differential runs (no window):\n"
    "  --replay LIST           play the JSON-lines action list LIST and print the\n"
    "                          game state after every step as JSON lines\n"
    "  --map NAME              put a new game on the install's map NAME (or\n"
    "                          \"demo\") in front of the list\n"
    "  --hero N                the hero class of that game: 1, 2 or 3 (default 1;\n"
    "                          only with --map)\n"
    "  --look                  add the screen view to every state line\n"
    "  --rng-from TRACE        load the generator state a recorded state trace\n"
    "                          (morvek.jsonl) had before each step\n"
    "  --out FOLDER            write morvek.jsonl and morvek-run.jsonl (random\n"
    "                          draws, notes, sounds) there instead\n";

// A differential run's options: each the first exact match among the
// arguments, its value the argument after it (none when the flag ends the
// list); other arguments are not looked at.
struct Options {
    std::optional<std::string> list;
    bool look = false;
    std::optional<std::string> map;
    std::optional<std::string> hero;
    std::optional<std::string> out;
    std::optional<std::string> rng_from;
};
// args[0] is the program's path.
Options read_options(const std::vector<std::string>& args);

// Handles the command line when any argument is exactly "--replay": 0 the
// traces are written, 1 the run failed ("replay: " and its error on the
// standard error, nothing more), 2 "--replay" without an action list.
// args[0] is the program's path.
Handled cli(const std::vector<std::string>& args);
// The body of cli, with an action list: nothing, or the error text it
// prints after "replay: ".
std::optional<std::string> run_cli(const Options& options);

base::Result<Replay, std::string> replay_traced(std::shared_ptr<const qm::install::QmInstall> install,
                                                const std::vector<Action>& actions,
                                                const std::optional<std::vector<uint32_t>>& rng_states);

// A recorded trace's generator states, entry k the state after step k.
base::Result<std::vector<uint32_t>, std::string> read_rng_states(const std::string& path);

// The trace texts: one compact JSON line per state, and per applied action.
std::string state_text(const Replay& r, bool look);
std::string run_text(const Replay& r);

}  // namespace difftest
