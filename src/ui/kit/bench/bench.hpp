// Stand-in for ui::bench: the phase slot and its operations are real; a run holds no cells yet, so no performance test ever runs and its per-frame steps are inert.
// The in-game performance test: its phase (closed, open with an optional
// text, running a Run, finished with a Report) and the steps the App and the
// frame loop call.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "core/local/local.hpp"

namespace ui::bench {

struct Run {};
struct Report {};

namespace phase {
struct Closed {};
struct Open {
    std::optional<std::string> text;
};
struct Running {
    std::unique_ptr<Run> run;
};
struct Finished {
    std::unique_ptr<Report> report;
};
}  // namespace phase
using Phase = std::variant<phase::Closed, phase::Open, phase::Running, phase::Finished>;

// Guarded: a use from inside another use of the slot is the already-borrowed panic.
inline constinit local::Local<local::Cell<Phase>> PHASE{[] { return local::Cell<Phase>(); }};

// The phase's state without the run or report it holds (a copy of the text).
enum class State : uint8_t { Closed, Open, Running, Finished };
struct Seen {
    State state = State::Closed;
    std::optional<std::string> text;
};
Seen bench_phase();
// The slot becomes the running state holding the run (the old phase released).
void put_run(std::unique_ptr<Run> run);
// The report moves into a box of its own; the slot becomes the finished state.
void put_report(Report report);

bool running();
// Whether Escape cancelled a running test this frame (the frame then stops).
bool handle_escape();
void before_frame();
void abort();

}  // namespace ui::bench
