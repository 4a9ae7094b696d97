// The trigger file's reading and its grammar, apart from the run they
// start so that a fuzz build reaches them alone.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "core/diag/secret.hpp"
#include "ui/kit/reports/bench/autorun.hpp"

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
    const auto fail = [&](const std::string& why) {
        return Out(std::in_place_index<1>, "cannot read " + path.string() + ": " + why);
    };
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

}  // namespace ui::bench_autorun
