#include "ui/kit/bench/autorun.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "core/diag/log.hpp"
#include "core/diag/secret.hpp"
#include "core/platform/write_file.hpp"

namespace ui::bench_autorun {

namespace {

constexpr size_t TRIGGER_LIMIT = 1 << 20;

std::string_view trimmed(std::string_view s) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

std::variant<Trigger, std::string> parse(std::string_view text) {
    constexpr std::string_view BOM = "\xEF\xBB\xBF";
    while (text.substr(0, BOM.size()) == BOM) text.remove_prefix(BOM.size());
    std::vector<std::string_view> lines;
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = trimmed(line);
        if (!line.empty() && line.front() != '#') lines.push_back(line);
        at = end + 1;
    }
    if (lines.empty()) return std::string("the file has no choice line");
    Trigger t;
    if (lines[0] == "all") t.all = true;
    else if (lines[0] != "mine") return "the choice " + diag::escaped(lines[0]) + " is not all or mine";
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string_view l = lines[i];
        if (l == "pan") t.pan = true;
        else if (l == "debug" || l == "profile") t.profile = true;
        else if (l.substr(0, 4) == "map=") {
            const std::string_view title = l.substr(4);
            if (title.empty()) t.map.reset();
            else t.map = std::string(title);
        } else if (l.substr(0, 14) == "swap-interval ") {
            const std::string_view v = trimmed(l.substr(14));
            if (v == "0") t.lab.swap_interval = 0;
            else if (v == "1") t.lab.swap_interval = 1;
            else return "the swap interval " + diag::escaped(v) + " is not 0 or 1";
        } else if (l == "gpu-finish") t.lab.gpu_finish = true;
        else if (l == "static-draw") t.lab.static_draw = true;
        else if (l == "replay-floor") t.lab.replay_floor = true;
        else if (l == "clear-targets") t.lab.clear_targets = true;
        else return "unknown line " + diag::escaped(l);
    }
    return t;
}

std::variant<std::string, std::string> read_trigger(const std::filesystem::path& path) {
    using Out = std::variant<std::string, std::string>;
    const auto fail = [&](const std::string& why) { return Out(std::in_place_index<1>, "cannot read " + path.string() + ": " + why); };
    // Without blocking: a FIFO put there must not hold the frame.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return fail(std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail("not a regular file");
    }
    std::string text;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const std::string why = std::strerror(errno);
            ::close(fd);
            return fail(why);
        }
        if (n == 0) break;
        text.append(buf, size_t(n));
        if (text.size() > TRIGGER_LIMIT) {
            ::close(fd);
            return fail("larger than 1 MiB");
        }
    }
    ::close(fd);
    return Out(std::in_place_index<0>, std::move(text));
}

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
