#include "ui/kit/base/gpu_probe/gpu_probe.hpp"

#include "ui/shell/shell.hpp"

namespace ui::gpu_probe {

void drain(shell::Gpu& gpu) {
    gpu.flush();
    gpu.finish();
}

void report_submitted(Stage s) {
    if (!frame_probe::on()) return;
    shell::Shell* sh = shell::active();
    if (!sh) return;
    shell::Gpu& gpu = sh->gpu();
    const uint64_t calls = gpu.take_draw_calls(), bytes = gpu.take_bytes_uploaded();
    frame_probe::submitted(s, calls, bytes, gpu.take_submit_seconds());
}

void point(Stage s) {
    if (!frame_probe::on()) return;
    if (shell::Shell* sh = shell::active()) point_on(sh->gpu(), s);
}

void point_on(shell::Gpu& gpu, Stage s) {
    if (frame_probe::gpu_sampled_now()) frame_probe::time(s, [&] { drain(gpu); });
    else if (frame_probe::gpu_timers_on()) timers::marker(gpu, frame_probe::current_frame(), s);
}

namespace timers {

namespace {

float ms_of(uint64_t ns) { return float(double(ns) / 1e6); }

void collect(shell::Gpu& gpu, Timers& t, std::vector<uint32_t>& free) {
    for (auto it = t.pending.begin(); it != t.pending.end();) {
        if (!gpu.time_query_ready(it->name)) {
            ++it;
            continue;
        }
        frame_probe::record_gpu_stage(it->frame, it->stage, ms_of(gpu.time_query_ns(it->name)));
        free.push_back(it->name);
        it = t.pending.erase(it);
    }
}

}  // namespace

void marker(shell::Gpu& gpu, uint64_t frame, Stage s) {
    Timers& t = STATE.slot();
    if (!gpu.has_timer_queries()) {
        if (!t.told_drains) {
            t.told_drains = true;
            frame_probe::LOG.slot()("frame probe: no GPU timer queries here; GPU stage times are drains");
        }
        drain(gpu);
        const frame_probe::Instant now = frame_probe::now();
        if (t.last_marker)
            frame_probe::record_gpu_stage(
                frame, s, float(std::chrono::duration<double, std::milli>(now - *t.last_marker).count()));
        t.last_marker = now;
        return;
    }
    gpu.flush();
    if (t.open) {
        gpu.end_time_query();
        t.pending.push_back({frame, s, t.name});
        t.open = false;
    }
    std::vector<uint32_t>& free = FREE.slot();
    collect(gpu, t, free);
    while (t.pending.size() > MOST_PENDING) {
        free.push_back(t.pending.front().name);
        t.pending.pop_front();
    }
    uint32_t name = 0;
    if (!free.empty()) {
        name = free.back();
        free.pop_back();
    } else {
        name = gpu.create_time_query();
    }
    if (name == 0) return;
    gpu.begin_time_query(name);
    t.open = true;
    t.name = name;
}

}  // namespace timers

}  // namespace ui::gpu_probe
