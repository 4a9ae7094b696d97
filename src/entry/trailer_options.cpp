#include "entry/trailer_options.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "core/diag/log.hpp"
#include "core/diag/secret.hpp"
#include "core/platform/env.hpp"
#include "core/platform/read_file.hpp"
#include "formats/qm/text/text.hpp"
#include "core/text/utf8.hpp"

namespace entry {

std::optional<std::string> option_value(const Args& args, std::string_view option) {
    auto it = std::find(args.begin(), args.end(), option);
    if (it == args.end() || it + 1 == args.end()) return std::nullopt;
    return *(it + 1);
}

bool has_arg(const Args& args, std::string_view option) {
    return std::find(args.begin(), args.end(), option) != args.end();
}

ModeSize mode_and_size(uint32_t w, uint32_t h, bool plan, bool preview) {
    uint32_t width = w == 0 ? 1 : w;
    if (plan) return {ui::trailer::Mode::Plan, 64, std::max<uint32_t>(h * 64u / width, 64)};
    if (preview) return {ui::trailer::Mode::Preview, 640, (h * 640u / width) & ~1u};
    return {ui::trailer::Mode::Render, w, h};
}

uint32_t every_from(const std::optional<std::string>& value) {
    uint32_t every = 10;
    if (value) {
        if (auto v = platform::parse_u32(*value)) every = *v;
    }
    return std::max<uint32_t>(every, 1);
}

namespace {

bool fly_on() {
    auto v = platform::env_text("MORVEK_TRAILER_FLY");
    return v && platform::trim(*v) == "1";
}

std::optional<std::string> shot_path(const Args& args) {
    if (auto v = option_value(args, "--trailer")) return v;
    auto env = platform::env_text("MORVEK_TRAILER_SHOT");
    if (env && !env->empty()) return env;
    return std::nullopt;
}

void to_stderr(const std::string& s) { std::fwrite(s.data(), 1, s.size(), stderr); }

// The private saves folder this run made, removed by the orderly exit.
std::optional<std::filesystem::path>& made_saves() {
    static std::optional<std::filesystem::path> path;
    return path;
}

}  // namespace

TrailerOptions read_trailer_options(const Args& args) {
    TrailerOptions out;
    auto path = shot_path(args);
    if (!path) {
        out.config = ui::trailer::Config{};                             // Off
        if (fly_on()) out.config->source = ui::trailer::source::Fly{};  // 1280 x 720, nothing else
        return out;
    }
    auto read = platform::read_file(*path);
    if (!read.ok()) {
        to_stderr(*path + ": cannot read the shot file: " + read.error().code.message() + "\n");
        out.exit_code = 2;
        return out;
    }
    std::string& text = read.value();
    if (!text::is_utf8(text)) {
        to_stderr(*path + ": cannot read the shot file: stream did not contain valid UTF-8\n");
        out.exit_code = 2;
        return out;
    }
    auto shot = trailer::parse(text);
    if (!shot.ok()) {
        std::string msg = *path + ":\n  ";
        const auto& errors = shot.error();
        for (std::size_t i = 0; i < errors.size(); ++i) msg += (i ? "\n  " : "") + errors[i];
        to_stderr(msg + "\n");
        out.exit_code = 2;
        return out;
    }
    ui::trailer::Config c;
    auto ms = mode_and_size(shot->width, shot->height, has_arg(args, "--plan"), has_arg(args, "--preview"));
    c.mode = ms.mode;
    c.width = ms.width;
    c.height = ms.height;
    c.source = shot.value();
    c.shot_file = *path;
    c.out = option_value(args, "--out");
    if (!c.out) c.out = platform::env_text("MORVEK_TRAILER_RECORD");
    c.frames = option_value(args, "--frames");
    c.hashes = option_value(args, "--hashes");
    c.every = every_from(option_value(args, "--every"));
    c.encoder = option_value(args, "--encoder").value_or("h264_nvenc");
    out.config = std::move(c);
    return out;
}

void log_trailer_run(const ui::trailer::Config& c) {
    const auto& shot = *c.shot();
    diag::log("trailer: " + std::string(ui::trailer::mode_name(c.mode)) + " of Some(" + diag::escaped(c.shot_file) +
              "): " + std::to_string(trailer::frame_count(shot.duration, shot.fps)) + " frames at " +
              std::to_string(shot.fps) + " fps, " + std::to_string(c.width) + "x" + std::to_string(c.height));
}

bool prepare_trailer_run() {
    const char* saves = std::getenv("MORVEK_SAVE_DIR");
    if (saves && *saves) return true;
    // A private folder of a fresh name: nobody else can have made or linked it.
    std::filesystem::path tmp = platform::temp_dir();
    std::string pattern = (tmp / ("morvek-trailer-saves-" + std::to_string(::getpid()) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) {
        to_stderr("trailer: cannot make a folder for the trailer's saves in " + tmp.string() + ": " +
                  std::strerror(errno) + "\n");
        return false;
    }
    ::setenv("MORVEK_SAVE_DIR", pattern.c_str(), 1);
    made_saves() = pattern;
    return true;
}

void remove_trailer_saves() {
    auto& made = made_saves();
    if (!made) return;
    std::error_code ec;
    std::filesystem::remove_all(*made, ec);
    diag::log("exit: the trailer's saves folder " + made->string() +
              (ec ? " is not removed: " + ec.message() : std::string(" removed")));
    made.reset();
}

}  // namespace entry
