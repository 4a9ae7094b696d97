#include "ui/shell/shell.hpp"

#include <chrono>

#include "core/diag/signals.hpp"
#include "core/text/utf8.hpp"

namespace ui::shell {

namespace {
double steady_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
Shell* ACTIVE = nullptr;
}  // namespace

Shell::Shell() : clock_(steady_seconds), origin_(clock_()) {}
Shell::~Shell() {
    if (ACTIVE == this) ACTIVE = nullptr;
}

float Shell::dpi_scale() const {
    const Size s = screen_size(), d = drawable_size();
    if (s.w == 0 || s.h == 0 || d.w == 0 || d.h == 0) return 1.0f;
    return float(d.w) / float(s.w);
}

void Shell::set_clock(Clock clock) {
    clock_ = clock ? std::move(clock) : Clock(steady_seconds);
    origin_ = clock_();
    frame_start_ = 0;
}

double Shell::time() const { return clock_() - origin_; }

void Shell::on_raw_event(std::function<void(const InputEvent&)> listener) { listeners_.push_back(std::move(listener)); }

void Shell::deliver_now(const InputEvent& event) {
    for (auto& l : listeners_) l(event);
}

void Shell::deliver(const InputEvent& event) {
    for (auto& l : listeners_) l(event);
    frame_events_.push_back(event);
    apply(input_, event);
}

void Shell::begin_frame() {
    if (started_) {
        ++frame_;
        next_frame_input(input_);
    }
    const double now = time();
    frame_time_ = started_ ? now - frame_start_ : 1.0 / 60.0;
    frame_start_ = now;
    started_ = true;
    pending_.clear();
    frame_events_.clear();
    pump(pending_);
    for (const InputEvent& e : pending_) deliver(e);
    for (const InputEvent& e : script_.events(frame_)) deliver(e);
    // SIGHUP, SIGTERM and SIGINT end the run as closing the window does.
    if (diag::termination_signal() != 0) input_.quit_requested = true;
    batcher().begin_frame(screen_size(), drawable_size());
}

void Shell::end_frame() {
    batcher().flush();
    present();
}

std::string valid_utf8(std::string_view bytes) {
    if (text::is_utf8(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + 8);
    for (size_t i = 0; i < bytes.size();) text::append_utf8(out, text::next_utf8(bytes, i));
    return out;
}

Shell* active() { return ACTIVE; }
void set_active(Shell* shell) { ACTIVE = shell; }

double active_time() {
    if (ACTIVE) return ACTIVE->time();
    static const double START = steady_seconds();
    return steady_seconds() - START;
}

double active_frame_time() { return ACTIVE ? ACTIVE->frame_time() : 1.0 / 60.0; }

}  // namespace ui::shell
