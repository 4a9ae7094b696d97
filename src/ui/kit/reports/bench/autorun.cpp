#include "ui/kit/reports/bench/autorun.hpp"

#include "core/diag/log.hpp"
#include "core/platform/write_file.hpp"

namespace ui::bench_autorun {

void tick(bench::Host& host, const Seen& seen) {
    if (CONSUMED.slot() || !seen.folder) return;
    const std::filesystem::path trigger = *seen.folder / "bench-autorun.txt";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(trigger, ec))) return;
    if (!seen.install) {
        if (!std::exchange(WAIT_LOGGED.slot(), true))
            diag::log("bench autorun: the trigger file is there; waiting for the game's install");
        return;
    }
    if (!seen.idle_menu || bench::window_open()) return;
    CONSUMED.slot() = true;
    start_from(host, *seen.folder, trigger);
}

void start_from(bench::Host& host, const std::filesystem::path& folder, const std::filesystem::path& path) {
    const auto text = read_trigger(path);
    if (text.index() == 1) return refuse(folder, std::get<1>(text));
    std::error_code ec;
    std::filesystem::rename(path, folder / "bench-autorun.done", ec);
    if (ec) return refuse(folder, "cannot rename the trigger file: " + ec.message() + "; not started");
    auto parsed = parse(std::get<0>(text));
    if (parsed.index() == 1) return refuse(folder, "the trigger file: " + std::get<1>(parsed));
    const Trigger& t = std::get<0>(parsed);
    std::string line = "bench autorun: " + std::string(t.all ? "all" : "mine");
    if (t.map) line += " map=" + *t.map;
    if (t.profile) line += " profile";
    if (t.pan) line += " pan";
    if (const std::string lab = t.lab.describe(); !lab.empty()) line += " lab=" + lab;
    diag::log(line);
    lab::set(t.lab);
    if (auto refused = bench::start_run(host, t.all, t.map, t.profile, t.pan)) return refuse(folder, *refused);
    ACTIVE.slot() = true;
}

void finished(const std::optional<std::filesystem::path>& folder, const std::string& outcome, bool error) {
    if (!std::exchange(ACTIVE.slot(), false) || !folder) return;
    if (error) {
        diag::log("bench autorun: no results file: " + outcome);
        write(*folder, "bench-autorun.error", outcome + "\n");
        return;
    }
    const std::string name = std::filesystem::path(outcome).filename().string();
    diag::log("bench autorun: finished " + name);
    write(*folder, "bench-autorun.finished", name + "\n");
}

void refuse(const std::filesystem::path& folder, const std::string& text) {
    diag::log("bench autorun: not started: " + text);
    write(folder, "bench-autorun.error", text + "\n");
}

void write(const std::filesystem::path& folder, std::string_view name, const std::string& text) {
    if (auto w = platform::replace_file(folder / name, text); !w)
        diag::log("bench autorun: cannot write " + std::string(name) + ": " + w.error().text);
}

}  // namespace ui::bench_autorun
