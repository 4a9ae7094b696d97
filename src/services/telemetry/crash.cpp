#include "services/telemetry/crash.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "core/diag/log.hpp"
#include "core/diag/panic.hpp"
#include "core/diag/withheld.hpp"
#include "core/digest/sha256.hpp"
#include "core/platform/folders.hpp"
#include "services/telemetry/files.hpp"
#include "core/text/utf8.hpp"
#include "services/wire/analytics/records.hpp"
#include "services/wire/ids.hpp"

namespace telemetry::crash {

namespace fs = std::filesystem;

namespace {

std::mutex SCREEN_MUTEX;
std::string SCREEN;

constexpr std::size_t LOG_LINES = 200, LINE_CHARS = 2000, PANIC_CHARS = 65536;

// The first n characters (code points) of a UTF-8 text.
std::string cut_chars(std::string s, std::size_t n) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
        if (count == n) {
            s.resize(i);
            break;
        }
        ++count;
    }
    return s;
}

// Written through a temporary and a rename, so a second crash while
// writing leaves the first whole file.
void write_pending(const fs::path& dir, std::string_view json) {
    const fs::path tmp = dir / (std::string(PENDING_FILE) + ".part");
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    std::size_t done = 0;
    while (done < json.size()) {
        const ssize_t n = ::write(fd, json.data() + done, json.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (done == json.size()) ::rename(tmp.c_str(), (dir / PENDING_FILE).c_str());
}

}  // namespace

void observe_panics() { diag::observe_panics({native::copy_panic, note_panic}); }

namespace {
// Panics raised before start-up registers (static set-up, tests) are kept too.
[[maybe_unused]] const bool OBSERVING = (observe_panics(), true);
}  // namespace

bool is_sound_failure(std::string_view text) {
    std::string_view first = text.substr(0, text.find('\n'));
    if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
    static constexpr std::string_view PHRASES[] = {"PCM",
                                                   "ALSA",
                                                   "no sound device",
                                                   "software parameters",
                                                   "harware parameters",
                                                   "Can't set rate.",
                                                   "channels number",
                                                   "Cant's set buffer size",
                                                   "interleaved mode",
                                                   "start mode",
                                                   "audio interface"};
    return std::any_of(std::begin(PHRASES), std::end(PHRASES),
                       [&](std::string_view p) { return first.find(p) != std::string_view::npos; });
}

void note_panic(std::string_view text) noexcept {
    native::PANICKED.store(true, std::memory_order_release);
    try {
        if (!active() || is_sound_failure(text)) return;
        const auto app = platform::app_dir();
        if (!app) return;
        const fs::path dir = *app / "telemetry";
        (void)files::make_private_dir(dir);
        Pending p;
        p.at = now_secs();
        // Never wait: the panicking thread may hold the lock itself.
        std::unique_lock lock(SCREEN_MUTEX, std::try_to_lock);
        if (lock.owns_lock()) p.screen = SCREEN;
        if (lock.owns_lock()) lock.unlock();
        // Held keys never reach the disk, nor what is sent from it.
        p.panic_text = diag::without_withheld(text);
        write_pending(dir, record::to_text(p));
    } catch (...) {
    }
}

void set_screen(std::string_view name) {
    std::lock_guard lock(SCREEN_MUTEX);
    if (SCREEN == name) return;
    SCREEN.assign(name);
    std::size_t n = 0;
    for (unsigned char c : name) {
        if (n == native::SCREEN_CAPACITY) break;
        if (c < 32 || c > 126 || c == '\\' || c == '"') continue;
        native::SCREEN_BUF[n++] = static_cast<char>(c);
    }
    native::SCREEN_LEN.store(n, std::memory_order_release);
}

std::vector<std::string> log_tail(std::string_view log, const sanitize::Paths& paths) {
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at < log.size()) {
        std::size_t nl = log.find('\n', at);
        std::string_view line = log.substr(at, nl == std::string_view::npos ? std::string_view::npos : nl - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (nl == std::string_view::npos) break;
        at = nl + 1;
    }
    const std::size_t from = lines.size() > LOG_LINES ? lines.size() - LOG_LINES : 0;
    std::vector<std::string> out;
    for (std::size_t i = from; i < lines.size(); ++i)
        out.push_back(cut_chars(paths.clean(diag::without_withheld(lines[i])), LINE_CHARS));
    return out;
}

std::optional<Ask> collect(Hub& hub, const std::optional<fs::path>& log, const sanitize::Paths& paths,
                           std::string_view game, const std::map<std::string, std::string>& settings,
                           const std::optional<fs::path>& newest) {
    const fs::path pending_path = hub.folder() / PENDING_FILE;
    const fs::path kept_log = hub.folder() / KEPT_LOG_FILE;
    auto text = files::read_capped(pending_path);
    if (!text) return std::nullopt;
    const Consent c = hub.consent();
    std::error_code ec;
    if (c == Consent::Unknown) {
        // The log of the crashed run is replaced at the next start: keep its end.
        if (!fs::exists(kept_log, ec) && log) {
            if (auto tail = files::read_tail(*log); tail && text::is_utf8(*tail)) {
                std::string kept;
                for (const auto& line : log_tail(*tail, sanitize::Paths{})) kept += line + "\n";
                (void)files::put(kept_log, kept);
            }
        }
        return std::nullopt;
    }
    fs::remove(pending_path, ec);
    std::optional<std::string> log_text;
    if (auto k = files::read_capped(kept_log)) log_text = std::move(k).value();
    else if (log) {
        if (auto t = files::read_tail(*log)) log_text = std::move(t).value();
    }
    fs::remove(kept_log, ec);
    if (c == Consent::No) return std::nullopt;
    auto p = record::read<Pending>(*text);
    if (!p) return std::nullopt;
    std::vector<std::string> lines;
    if (log_text && text::is_utf8(*log_text)) lines = log_tail(*log_text, paths);
    const std::string id = hub.install_id();
    if (!wire::ids::InstallId::parse(id)) return std::nullopt;
    wire::analytics::CrashReport r;
    r.install_id = id;
    r.morvek = std::string(VERSION);
    r.platform = platform_text();
    r.game = std::string(game);
    r.screen = p->screen.empty() ? "unknown" : p->screen;
    r.at = p->at;
    r.settings = settings;
    r.panic_text = cut_chars(paths.clean(diag::without_withheld(p->panic_text)), PANIC_CHARS);
    r.log = std::move(lines);
    r.has_save = newest.has_value();
    Ask ask{state::new_install_id(), newest};
    if (auto q = hub.enqueue_token("/v1/crash", queue::Class::Consent, r, ask.token); !q) {
        diag::log("telemetry: the crash report is not queued: " + q.error().debug());
        return std::nullopt;
    }
    std::lock_guard lock(detail::ASK_MUTEX);
    detail::ASK = ask;
    return ask;
}

void collect_saves(const fs::path& folder, int depth, std::vector<std::pair<fs::file_time_type, fs::path>>& out,
                   const fs::path& root) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return;
        const fs::path p = it->path();
        std::error_code e;
        // A link may lead out of the saves: only what lies under them counts.
        if (fs::is_symlink(fs::symlink_status(p, e))) {
            const fs::path real = fs::weakly_canonical(p, e);
            if (e) continue;
            auto rel = real.lexically_relative(root);
            if (rel.empty() || *rel.begin() == "..") continue;
        }
        if (fs::is_directory(p, e)) {
            if (depth > 0) collect_saves(p, depth - 1, out, root);
            continue;
        }
        if (p.extension() != ".mvsave") continue;
        const auto t = fs::last_write_time(p, e);
        if (!e) out.emplace_back(t, p);
    }
}

std::optional<fs::path> newest_save(const fs::path& folder) {
    std::vector<std::pair<fs::file_time_type, fs::path>> all;
    std::error_code ec;
    fs::path root = fs::weakly_canonical(folder, ec);
    if (ec) root = folder;
    collect_saves(folder, 3, all, root);
    std::optional<fs::path> best;
    fs::file_time_type when{};
    for (const auto& [t, p] : all)
        if (!best || t >= when) {
            best = p;
            when = t;
        }
    return best;
}

std::optional<Ask> question() {
    std::lock_guard lock(detail::ASK_MUTEX);
    return detail::ASK;
}

Answered answer(Hub& hub, bool yes) {
    std::optional<Ask> a;
    {
        std::lock_guard lock(detail::ASK_MUTEX);
        a = std::exchange(detail::ASK, std::nullopt);
    }
    if (!a || !yes || !a->save) return Nothing{};
    auto q = queue_save(hub, a->token, *a->save);
    if (!q) return q.error();
    return Sent{*q};
}

Queued<std::uint64_t> queue_save(Hub& hub, std::string_view token, const fs::path& save) {
    auto bytes = files::read_capped(save, SAVE_CAP);
    if (!bytes) {
        std::error_code ec;
        const auto size = fs::file_size(save, ec);
        if (!ec && size > SAVE_CAP) return base::err(Refused{Refused::Invalid{"the save is too big"}});
        return base::err(Refused{Refused::Invalid{"the save: " + bytes.error()}});
    }
    record::Object h;
    h["crash_id"] = record::Value("");
    h["install_id"] = record::Value(hub.install_id());
    h["len"] = record::Value(static_cast<std::uint64_t>(bytes->size()));
    h["schema"] = record::Value(1u);
    h["sha256"] = record::Value(digest::sha256(*bytes));
    return hub.enqueue_bytes("/v1/crash/save", queue::Class::Consent, *bytes, record::Value(std::move(h)), std::nullopt,
                             std::string(token), 0);
}

}  // namespace telemetry::crash
