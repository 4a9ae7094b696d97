#include "ui/kit/bench/bench.hpp"

namespace ui::bench {

Seen bench_phase() {
    return PHASE.with_borrow([](const Phase& p) {
        Seen s;
        s.state = State(p.index());
        if (const auto* open = std::get_if<phase::Open>(&p)) s.text = open->text;
        return s;
    });
}

void put_run(std::unique_ptr<Run> run) {
    PHASE.with_borrow_mut([&](Phase& p) { p = phase::Running{std::move(run)}; });
}

void put_report(Report report) {
    PHASE.with_borrow_mut([&](Phase& p) { p = phase::Finished{std::make_unique<Report>(std::move(report))}; });
}

bool running() { return bench_phase().state == State::Running; }

bool handle_escape() { return false; }

void before_frame() {}

void abort() {}

}  // namespace ui::bench
