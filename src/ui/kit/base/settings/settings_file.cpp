#include "ui/kit/base/settings/settings_file.hpp"

#include <atomic>
#include <mutex>
#include <system_error>

#include "core/hook/hook.hpp"
#include "core/budget/budget.hpp"
#include "core/diag/log.hpp"
#include "core/platform/read_file.hpp"
#include "core/platform/write_file.hpp"
#include "core/record/record.hpp"
#include "game/rules/save/folders.hpp"

namespace ui::settings {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Whole-file writes from the main thread and the cloud worker never
// interleave; the last error logged is kept with it.
std::mutex& write_lock() {
    static std::mutex m;
    return m;
}
std::string& last_error() {
    static std::string e;
    return e;
}

inline constinit local::Local<std::optional<Clock::time_point>> DEFERRED_RETRY{
    [] { return std::optional<Clock::time_point>(); }};

// Set at start and read from the cloud worker too: atomics, no lock.
std::atomic<bool (*)()> PAUSED_WHILE{nullptr};
std::atomic<bool (*)()> HELD_WHILE{nullptr};
std::atomic<bool (*)(std::chrono::milliseconds)> SETTLE_HELD{nullptr};

bool writes_paused() { return hook::asked(PAUSED_WHILE); }

}  // namespace

void pause_writes_while(bool (*busy)()) { PAUSED_WHILE.store(busy); }

void hold_writes_while(Holder holder) {
    HELD_WHILE.store(holder.busy);
    SETTLE_HELD.store(holder.settle);
}

bool writes_held() { return hook::asked(HELD_WHILE); }

void settle_held(std::chrono::milliseconds wait) {
    if (const auto settle = SETTLE_HELD.load()) (void)settle(wait);
}

std::optional<fs::path> settings_path() {
    auto dir = rules::save::default_dir();
    if (!dir) return std::nullopt;
    return *dir / "audio.json";
}

std::optional<Settings> settings_from_bytes(std::string_view bytes) {
    auto read = read_settings(bytes);
    if (!read) return std::nullopt;
    return read->clamped();
}

std::optional<Salvaged> salvage_settings(std::string_view bytes, std::string& why) {
    auto tree = record::read<record::Value>(bytes);
    if (!tree) {
        why = tree.error().text();
        return std::nullopt;
    }
    if (!tree->is_object()) {
        why = "it is not a JSON object";
        return std::nullopt;
    }
    // Every key of the record may be missing, so each one is tried alone.
    Salvaged out;
    record::Value kept = record::Value::object();
    for (const auto& [key, value] : tree->as_object()) {
        record::Value one = record::Value::object();
        one[key] = value;
        if (auto r = record::from_value<Settings>(one); !r) {
            // The key is named already; a nested record's own path stays.
            const record::Error& e = r.error();
            out.dropped.emplace_back(key, e.record == "struct Settings" ? e.message : e.text());
            continue;
        }
        kept[key] = value;
    }
    auto whole = record::from_value<Settings>(kept);
    // Keys that read alone but not together, or a text the record refuses
    // as a whole: nothing to keep.
    if (out.dropped.empty()) whole = read_settings(bytes);
    if (!whole) {
        why = whole.error().text();
        return std::nullopt;
    }
    out.settings = whole->clamped();
    return out;
}

namespace {

// A broken or unreadable file is said once for each path and text, however
// often the settings are loaded.
bool said_before(const fs::path& path, std::string_view what) {
    static std::mutex m;
    static std::string last;
    std::string key = path.string();
    key += '\0';
    key += what;
    std::lock_guard lock(m);
    if (last == key) return true;
    last = std::move(key);
    return false;
}

void keep_broken(const fs::path& path, std::string_view bytes, const std::string& head) {
    auto kept = platform::keep_bad(path, bytes);
    if (!kept) {
        diag::log(head + "; no copy is kept: " + kept.error().text);
        return;
    }
    if (*kept) diag::log(head + ", a copy is kept as " + (*kept)->filename().string());
    else diag::log(head);
}

// A saves folder that cannot be read is said once at start-up already.
bool folder_listed(const fs::path& folder) {
    std::error_code ec;
    fs::directory_iterator listing(folder, ec);
    return !ec;
}

// The first layout's sizes, for a file older than it.
void migrate(Settings& s) {
    s.ui_scale = 0;
    s.text_size = 1.25f;
    s.large_windows = true;
    s.layout_version = 1;
}

}  // namespace

Settings Settings::load() {
    std::optional<Settings> s;
    auto path = settings_path();
    std::optional<std::string> bytes;
    if (path) {
        if (auto read = platform::read_file(*path)) bytes = std::move(*read);
        else if (!read.error().not_found() && folder_listed(path->parent_path()) &&
                 !said_before(*path, "cannot be read"))
            diag::log("settings: " + path->string() + " cannot be read (" +
                      (read.error().code == std::errc::is_a_directory ? std::string("it is a folder")
                                                                      : read.error().code.message()) +
                      "); the defaults are used");
    }
    if (bytes) s = settings_from_bytes(*bytes);
    // Missing or unreadable: the defaults, and the file stays as it is.
    if (!bytes) return Settings{};
    if (!s) {
        // Broken: what still reads is kept and each bad value is named; the
        // bytes are kept beside the file before any write replaces them.
        std::string why;
        auto salvaged = salvage_settings(*bytes, why);
        const bool first = !said_before(*path, *bytes);
        if (first) {
            std::string head = "settings: " + path->string();
            if (!salvaged) head += " cannot be read (" + why + "); the defaults are used";
            else {
                for (const auto& [key, bad] : salvaged->dropped)
                    diag::log("settings: " + path->filename().string() + ": \"" + key.substr(0, 64) +
                              "\" is dropped (" + bad + "); its default is used");
                head += " has " + std::to_string(salvaged->dropped.size()) +
                        (salvaged->dropped.size() == 1 ? " bad value" : " bad values") + "; the others are kept";
            }
            keep_broken(*path, *bytes, head);
        }
        s = salvaged ? salvaged->settings : Settings{};
        // Written only when the player changes something, as any file.
        if (s->layout_version == 0) migrate(*s);
        return *s;
    }
    if (s->layout_version == 0) {
        migrate(*s);
        (void)s->save();
    }
    return *s;
}

Saved Settings::save() const {
    // A benchmark run has changed the settings for its measurements.
    if (writes_paused()) return Saved::Paused;
    std::string bytes = to_file_text(*this);
    if (writes_held()) {
        DEFERRED.slot() = std::move(bytes);
        return Saved::HeldBack;
    }
    const Saved r = write_file(bytes);
    // Bytes still held from a failed flush are older than these.
    if (r == Saved::Written) DEFERRED.slot().reset();
    return r;
}

Saved write_file(std::string_view bytes) {
    auto path = settings_path();
    if (!path) return Saved::NoFolder;
    std::lock_guard lock(write_lock());
    std::string error;
    std::error_code ec;
    fs::create_directories(path->parent_path(), ec);
    if (ec) {
        error = path->parent_path().string() + ": " + ec.message();
    } else if (auto w = platform::replace_file(*path, bytes); !w) {
        // Named after the file, not the temporary sibling, whose name
        // changes with every try.
        error = path->string() + ": " + w.error().code.message();
    }
    if (error.empty()) {
        last_error().clear();
        return Saved::Written;
    }
    if (error != last_error()) {
        diag::log(error);
        last_error() = error;
    }
    return Saved::Failed;
}

void flush_deferred(bool at_exit) {
    if (writes_held()) return;
    std::optional<std::string>& held = DEFERRED.slot();
    if (!held) return;
    auto& retry = DEFERRED_RETRY.slot();
    // By the interface's time under the fixed clock.
    const auto now = budget::now();
    if (!at_exit && retry && now < *retry) return;
    if (write_file(*held) == Saved::Failed) {
        retry = now + RETRY_EVERY;
        return;
    }
    held.reset();
    retry.reset();
}

}  // namespace ui::settings
