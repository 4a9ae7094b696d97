// Loading an install's sounds, the holiday replacements, and the two music
// moves that need no frame: fading the current track out and stopping all.
#include "ui/kit/sound/audio/backend.hpp"

#include <chrono>
#include <cstdio>

#include "core/hook/hook.hpp"
#include "core/diag/log.hpp"
#include "services/hub/holiday.hpp"
#include "services/hub/local_dir.hpp"
#include "core/platform/env.hpp"
#include "core/platform/read_file.hpp"
#include "formats/qm/gfx/bytes.hpp"
#include "formats/qm/sound/decode.hpp"
#include "core/text/ascii.hpp"

namespace ui::audio {

namespace fs = std::filesystem;

float Track::level() const {
    if (elapsed >= duration) return to;
    return from + elapsed * (to - from) / duration;
}

bool Track::same_source(const std::string& other) const {
    return name == other && holiday == holiday_on() && holiday_file == holiday_menu_file(other).has_value();
}

base::Result<output::Handle, std::string> load_pcm(const qm::sound::Pcm& pcm) {
    const std::vector<uint8_t> wav = pcm.resampled(RATE).to_wav();
    output::Handle h = output::load_quiet(wav);
    if (!h) return base::err(std::string("cannot be played"));
    return h;
}

qm::QmResult<qm::sound::Pcm> read_ogg_pcm(const fs::path& path) {
    auto bytes = platform::read_file(path);
    if (!bytes) return base::err(qm::QmError::Io{.path = path, .code = bytes.error().code});
    return qm::sound::parse_ogg(qm::gfx::bytes_of(*bytes));
}

namespace {

// A set variable names the file or nothing; unset (or empty) asks the hub.
std::optional<fs::path> holiday_file(const char* variable, fs::path (*in_hub)(const fs::path&)) {
    const std::optional<std::string> v = platform::env_text(variable);
    if (v && !v->empty()) {
        std::error_code ec;
        if (fs::is_regular_file(*v, ec)) return fs::path(*v);
        return std::nullopt;
    }
    const auto hub = hub::local_dir();
    if (!hub) return std::nullopt;
    const fs::path p = in_hub(*hub);
    std::error_code ec;
    if (fs::is_regular_file(p, ec)) return p;
    return std::nullopt;
}

}  // namespace

namespace {
// Set at start, before the sound's first frame.
std::atomic<bool (*)()> HOLIDAY_ON{nullptr};
}  // namespace

void hear_holiday(bool (*on)()) { HOLIDAY_ON.store(on); }
bool holiday_on() { return hook::asked(HOLIDAY_ON); }

std::optional<fs::path> holiday_menu_file(const std::string& name) {
    if (!holiday_on() || name != "BkgMenuMain") return std::nullopt;
    return holiday_file("MORVEK_HOLIDAY_MUSIC", hub::holiday_music_path);
}

std::optional<fs::path> holiday_hover_file() { return holiday_file("MORVEK_HOLIDAY_HOVER", hub::holiday_hover_path); }

std::optional<Backend> Backend::load_dir(const fs::path& folder) {
    const auto t0 = std::chrono::steady_clock::now();
    auto table = qm::sound::read_table(folder);
    if (!table) {
        diag::log("_Sounds.ini: " + table.error().text() + "; playing without sound");
        return std::nullopt;
    }
    Backend b;
    b.raw_rate = qm::sound::raw_rate_from_env();
    for (const auto& [name, file] : table->effects) {
        auto pcm = qm::sound::read_sound(folder, file, b.raw_rate);
        if (!pcm) {
            diag::log(name + "=" + file + ": " + pcm.error().text());
            continue;
        }
        auto sound = load_pcm(*pcm);
        if (!sound) {
            diag::log(file + ": " + sound.error());
            continue;
        }
        // A twin in another letter case replaces the earlier entry.
        b.effects[::text::ascii::lower(name)] = std::move(*sound);
    }
    b.jukebox = jukebox::Jukebox(*table);
    b.dir = folder;
    b.table = std::move(*table);
    const long long ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    diag::log("audio: " + std::to_string(b.effects.size()) + " effects loaded in " + std::to_string(ms) + " ms from " +
              folder.string() + ", " + std::to_string(b.table.backgrounds.size()) + " music tracks, raw music at " +
              std::to_string(b.raw_rate) + " Hz");
    return b;
}

void Backend::fade_out(float seconds) {
    if (!current) return;
    Track t = std::move(*current);
    current.reset();
    t.from = t.level();
    t.to = 0;
    t.duration = std::max(seconds, 0.0f);
    t.elapsed = 0;
    fading.push_back(std::move(t));
}

void Backend::stop_music() {
    if (current && current->sound) current->sound->stop();
    for (const Track& t : fading)
        if (t.sound) t.sound->stop();
    current.reset();
    fading.clear();
}

}  // namespace ui::audio
