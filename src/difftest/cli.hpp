// The differential tests' command line: "--replay" with an action list
// plays the list headless and writes the state and run traces.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "difftest/action.hpp"
#include "difftest/av_log.hpp"
#include "difftest/state.hpp"
#include "record/value.hpp"
#include "rules/rng/trace.hpp"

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

// Handles the command line when any argument is exactly "--replay": 0 the
// traces are written, 1 an error was printed, 2 a usage error.
Handled cli(const std::vector<std::string>& args);
// The body of cli: nothing, or the error text it prints after "replay: ".
std::optional<std::string> run_cli(const std::vector<std::string>& args, const std::string& list_path);

base::Result<Replay, std::string> replay_traced(std::shared_ptr<const qm::install::QmInstall> install,
                                                const std::vector<Action>& actions,
                                                const std::optional<std::vector<uint32_t>>& rng_states);

// A recorded trace's generator states, entry k the state after step k.
base::Result<std::vector<uint32_t>, std::string> read_rng_states(const std::string& path);

// The trace texts: one compact JSON line per state, and per applied action.
std::string state_text(const Replay& r, bool look);
std::string run_text(const Replay& r);

}  // namespace difftest
