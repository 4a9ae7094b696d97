#include "core/lab/flags.hpp"

#include "core/platform/env.hpp"
#include "core/text/ascii.hpp"

namespace lab {

std::atomic<int32_t> SWAP{1};

namespace {

// Plain flags in atomics so drawing threads never race the benchmark.
std::atomic<bool> REPLAY_FLOOR{false};
std::atomic<bool> GPU_FINISH{false};
std::atomic<bool> CLEAR_TARGETS{false};
std::atomic<bool> STATIC_DRAW{false};
std::atomic<bool> SWAP_CHANGED{false};

bool env_on(const char* name) {
    auto v = platform::env_text(name);
    return on_from(v ? std::optional<std::string_view>(*v) : std::nullopt);
}

}  // namespace

bool on_from(std::optional<std::string_view> value) {
    if (!value) return false;
    std::string_view v = platform::trim(*value);
    if (v.empty()) return false;
    return !(v == "0" || text::ascii::iequals(v, "false") || text::ascii::iequals(v, "off"));
}

Flags Flags::from_env() {
    Flags f;
    f.replay_floor = env_on("MORVEK_REPLAY_FLOOR");
    f.gpu_finish = env_on("MORVEK_GPU_FINISH");
    f.clear_targets = env_on("MORVEK_CLEAR_TARGETS");
    if (auto v = platform::env_text("MORVEK_SWAP_INTERVAL")) {
        auto t = platform::trim(*v);
        if (t == "0") f.swap_interval = 0;
        if (t == "1") f.swap_interval = 1;
    }
    f.static_draw = env_on("MORVEK_STATIC_DRAW");
    return f;
}

std::string Flags::describe() const {
    std::string out;
    auto add = [&](const std::string& name) {
        if (!out.empty()) out += ',';
        out += name;
    };
    if (replay_floor) add("replay-floor");
    if (gpu_finish) add("gpu-finish");
    if (swap_interval) add("swap-interval" + std::to_string(*swap_interval));
    if (clear_targets) add("clear-targets");
    if (static_draw) add("static-draw");
    return out;
}

void set(const Flags& f) {
    REPLAY_FLOOR.store(f.replay_floor);
    GPU_FINISH.store(f.gpu_finish);
    CLEAR_TARGETS.store(f.clear_targets);
    STATIC_DRAW.store(f.static_draw);
    int32_t swap = f.swap_interval.value_or(1);
    if (SWAP.exchange(swap) != swap) SWAP_CHANGED.store(true);
}

Flags current() {
    Flags f;
    f.replay_floor = REPLAY_FLOOR.load();
    f.gpu_finish = GPU_FINISH.load();
    f.clear_targets = CLEAR_TARGETS.load();
    f.static_draw = STATIC_DRAW.load();
    int32_t swap = SWAP.load();
    if (swap != 1) f.swap_interval = swap;
    return f;
}

std::optional<int32_t> take_swap() {
    if (!SWAP_CHANGED.exchange(false)) return std::nullopt;
    return SWAP.load();
}

bool replay_floor() { return REPLAY_FLOOR.load(std::memory_order_relaxed); }
bool gpu_finish() { return GPU_FINISH.load(std::memory_order_relaxed); }
bool clear_targets() { return CLEAR_TARGETS.load(std::memory_order_relaxed); }
bool static_draw() { return STATIC_DRAW.load(std::memory_order_relaxed); }

}  // namespace lab
