#include "ui/kit/reports/trailer/sinks.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <span>

#include "core/diag/log.hpp"
#include "core/diag/say.hpp"
#include "core/digest/sha256.hpp"
#include "core/platform/fd.hpp"
#include "core/platform/write_file.hpp"
#include "formats/qm/gfx/png.hpp"
#include "ui/kit/reports/trailer/trailer.hpp"

extern char** environ;

namespace ui::trailer {

namespace {

std::string errno_text(int e) { return std::strerror(e); }

// The program's environment, with CUDA_DEVICE_ORDER=PCI_BUS_ID when
// CUDA_VISIBLE_DEVICES is set, so device numbers mean the same to the
// encoder as to the user's tools.
std::vector<std::string> child_environment() {
    std::vector<std::string> env;
    const bool cuda = std::getenv("CUDA_VISIBLE_DEVICES") != nullptr;
    for (char** e = environ; e && *e; ++e) {
        if (cuda && std::strncmp(*e, "CUDA_DEVICE_ORDER=", 18) == 0) continue;
        env.emplace_back(*e);
    }
    if (cuda) env.emplace_back("CUDA_DEVICE_ORDER=PCI_BUS_ID");
    return env;
}

std::vector<char*> pointers(std::vector<std::string>& items) {
    std::vector<char*> out;
    for (auto& s : items) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// Every byte, however often the pipe takes less; false with errno set.
bool write_whole(int fd, const uint8_t* p, size_t n) {
    while (n) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// The quality options of an encoder on both command lines.
std::vector<std::string> codec_args(const std::string& encoder) {
    if (encoder == "libx264") return {"-c:v", "libx264", "-preset", "medium", "-crf", "16"};
    return {"-c:v", encoder, "-preset", "p6", "-cq", "18", "-rc", "vbr"};
}

// Why ffmpeg cannot encode one frame of the plan with the encoder (its first
// error line), none when it can; an error when it cannot start at all.
base::Result<std::optional<std::string>, std::string> refusal(const SinkPlan& plan, const std::string& encoder) {
    auto ran = run_for_errors(probe_command(plan, encoder));
    if (!ran.ok()) return base::err(ran.error());
    if (WIFEXITED(ran->status) && WEXITSTATUS(ran->status) == 0) return std::optional<std::string>();
    std::string_view errors = ran->errors;
    while (!errors.empty()) {
        const size_t nl = errors.find('\n');
        const std::string_view line = errors.substr(0, nl);
        if (line.find_first_not_of(" \t\r") != std::string_view::npos) return std::optional<std::string>(line);
        errors.remove_prefix(nl == std::string_view::npos ? errors.size() : nl + 1);
    }
    return std::optional<std::string>("ffmpeg ended with " + status_text(ran->status));
}

bool print_plan() {
    const Config* c = running();
    return c && c->mode == Mode::Plan;
}

}  // namespace

void log(std::string message) {
    diag::log("trailer: " + message);
    if (print_plan()) diag::print_out(message + "\n");
}

void warn(std::string message) {
    diag::print_err("trailer warning: " + message + "\n");
    log("warning: " + message);
}

std::string choose_encoder(const SinkPlan& plan) {
    if (plan.encoder.starts_with("h264_nvenc") && (plan.width > 4096 || plan.height > 4096)) return "libx264";
    return plan.encoder;
}

std::string as_ffmpeg_path(const std::string& path) {
    const std::string first = path.substr(0, path.find('/'));
    if (path.starts_with('-') || first.find(':') != std::string::npos) return "./" + path;
    return path;
}

std::vector<std::string> encoder_command(const SinkPlan& plan, const std::string& encoder, const std::string& video) {
    const std::string rate = std::to_string(plan.fps) + (plan.every ? "/" + std::to_string(*plan.every) : "");
    std::vector<std::string> a = {
        "ffmpeg",   "-y",       "-loglevel", "error", "-f",
        "rawvideo", "-pix_fmt", "rgba",      "-s",    std::to_string(plan.width) + "x" + std::to_string(plan.height),
        "-r",       rate,       "-i",        "-"};
    const std::vector<std::string> codec = codec_args(encoder);
    a.insert(a.end(), codec.begin(), codec.end());
    a.insert(a.end(), {"-pix_fmt", "yuv420p", "-r", rate, as_ffmpeg_path(video)});
    return a;
}

std::vector<std::string> probe_command(const SinkPlan& plan, const std::string& encoder) {
    std::vector<std::string> a = {"ffmpeg",
                                  "-loglevel",
                                  "error",
                                  "-f",
                                  "lavfi",
                                  "-i",
                                  "color=c=black:s=" + std::to_string(plan.width) + "x" + std::to_string(plan.height),
                                  "-frames:v",
                                  "1"};
    const std::vector<std::string> codec = codec_args(encoder);
    a.insert(a.end(), codec.begin(), codec.end());
    a.insert(a.end(), {"-pix_fmt", "yuv420p", "-f", "null", "-"});
    return a;
}

std::string video_work_name(const std::string& out, long long pid) {
    const std::filesystem::path p(out);
    const std::string name = "." + p.stem().string() + "." + std::to_string(pid) + ".part" + p.extension().string();
    return (p.parent_path() / name).string();
}

std::string status_text(int status) {
    return WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                             : "signal " + std::to_string(WTERMSIG(status));
}

std::string frame_name(uint64_t n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "frame_%06llu.png", static_cast<unsigned long long>(n));
    return buf;
}

std::string beside(const std::string& out, const std::string& ext) {
    const std::filesystem::path p(out);
    if (!p.has_extension()) return out + "." + ext;
    return (p.parent_path() / (p.stem().string() + "." + ext)).string();
}

std::string hash_line(uint64_t n, uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba) {
    digest::Sha256 hash;
    const size_t row = size_t{width} * 4;
    for (uint32_t y = height; y-- > 0;)
        hash.add(std::string_view(reinterpret_cast<const char*>(rgba.data()) + y * row, row));
    return std::to_string(n) + " " + hash.hex() + "\n";
}

namespace {

// `errors`, when given, becomes the child's error stream.
base::Result<Child, std::string> spawn_with(const std::vector<std::string>& argv, bool pipe_in, int errors) {
    int fds[2] = {-1, -1};
    if (pipe_in && ::pipe2(fds, O_CLOEXEC) != 0) return base::err(errno_text(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (pipe_in) posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    else posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (errors >= 0) posix_spawn_file_actions_adddup2(&actions, errors, 2);
    // Whatever else the program holds open stays out of the child.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t def;
    sigemptyset(&def);
    sigaddset(&def, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &def);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
    std::vector<std::string> args = argv, env = child_environment();
    auto arg_p = pointers(args), env_p = pointers(env);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0].c_str(), &actions, &attr, arg_p.data(), env_p.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (pipe_in) ::close(fds[0]);
    if (rc != 0) {
        if (pipe_in) ::close(fds[1]);
        return base::err(errno_text(rc));
    }
    return Child{pid, pipe_in ? fds[1] : -1};
}

}  // namespace

base::Result<Child, std::string> spawn(const std::vector<std::string>& argv, bool pipe_in) {
    return spawn_with(argv, pipe_in, -1);
}

base::Result<Ran, std::string> run_for_errors(const std::vector<std::string>& argv) {
    int fds[2] = {-1, -1};
    if (::pipe2(fds, O_CLOEXEC) != 0) return base::err(errno_text(errno));
    platform::Fd read_end(fds[0]);
    auto child = spawn_with(argv, false, fds[1]);
    ::close(fds[1]);
    if (!child.ok()) return base::err(child.error());
    Ran ran;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(read_end.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        ran.errors.append(buf, static_cast<size_t>(n));
    }
    ran.status = finish_child(*child);
    return ran;
}

int finish_child(Child& child) {
    if (child.input >= 0) ::close(std::exchange(child.input, -1));
    int status = 0;
    if (child.pid > 0) {
        while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
        }
        child.pid = -1;
    }
    return status;
}

Sinks::Sinks(Sinks&& o) noexcept
    : plan_(std::move(o.plan_)), opened_(o.opened_), write_times_(std::move(o.write_times_)),
      encoder_(std::exchange(o.encoder_, std::nullopt)), work_(std::exchange(o.work_, std::nullopt)),
      hash_fd_(std::exchange(o.hash_fd_, -1)) {}

Sinks& Sinks::operator=(Sinks&& o) noexcept {
    if (this != &o) {
        close_all();
        plan_ = std::move(o.plan_);
        opened_ = o.opened_;
        write_times_ = std::move(o.write_times_);
        encoder_ = std::exchange(o.encoder_, std::nullopt);
        work_ = std::exchange(o.work_, std::nullopt);
        hash_fd_ = std::exchange(o.hash_fd_, -1);
    }
    return *this;
}

Sinks::~Sinks() { close_all(); }

void Sinks::close_all() {
    // An encoder left running sees the end of its input, and is waited for
    // so no child outlives the run unreaped.
    if (encoder_) finish_child(*encoder_);
    encoder_.reset();
    drop_video();
    if (hash_fd_ >= 0) ::close(std::exchange(hash_fd_, -1));
}

base::Result<Sinks, std::string> Sinks::open(const SinkPlan& plan) {
    // A dead encoder gives EPIPE on the pipe and a warning, not a killed program.
    std::signal(SIGPIPE, SIG_IGN);
    Sinks s;
    s.plan_ = plan;
    std::error_code ec;
    // The encoder that takes the frames, when it is not the one asked for.
    std::string in_place;
    if (plan.out) {
        const std::filesystem::path folder = std::filesystem::path(*plan.out).parent_path();
        if (!folder.empty()) {
            std::filesystem::create_directories(folder, ec);
            if (ec) return base::err(folder.string() + ": " + ec.message());
        }
        std::string chosen = choose_encoder(plan);
        if (chosen != plan.encoder)
            log("encoder: " + chosen + " (the NVENC H.264 encoder stops at 4096 pixels a side)");
        // Asked before the first frame: a card's encoder fails only once it
        // is opened, on a machine without that card.
        auto refused = refusal(plan, chosen);
        if (refused.ok() && *refused && chosen != "libx264") {
            log("encoder: libx264 (" + chosen + " cannot encode here: " + **refused + ")");
            chosen = "libx264";
            refused = refusal(plan, chosen);
        }
        if (!refused.ok()) return base::err("cannot start ffmpeg: " + refused.error());
        if (*refused) return base::err("ffmpeg cannot encode with " + chosen + ": " + **refused);
        // The encoder writes beside the video; the video takes its name only
        // once the render has ended whole.
        const std::string work = video_work_name(*plan.out, ::getpid());
        if (auto made = platform::create_fresh(work); !made.ok()) return base::err(made.error().text);
        s.work_ = work;
        auto child = spawn(encoder_command(plan, chosen, work), true);
        if (!child.ok()) return base::err("cannot start ffmpeg: " + child.error());
        s.encoder_ = *child;
        if (chosen != plan.encoder) in_place = " (encoding with " + chosen + ")";
    }
    if (plan.frames) {
        std::filesystem::create_directories(*plan.frames, ec);
        if (ec) return base::err(*plan.frames + ": " + ec.message());
    }
    if (plan.hashes) {
        s.hash_fd_ = ::open(plan.hashes->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (s.hash_fd_ < 0) return base::err(*plan.hashes + ": " + errno_text(errno));
    }
    s.opened_ = std::chrono::steady_clock::now();
    log("render: " + std::to_string(plan.width) + "x" + std::to_string(plan.height) + " at " +
        std::to_string(plan.fps) + " fps, encoder " + plan.encoder + in_place);
    return s;
}

bool Sinks::write(uint64_t n, uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba) {
    if (rgba.size() != size_t{width} * height * 4 || width != plan_.width || height != plan_.height) {
        warn("frame " + std::to_string(n) + " was read back at " + std::to_string(width) + "x" +
             std::to_string(height) + " (" + std::to_string(rgba.size()) + " bytes), not " +
             std::to_string(plan_.width) + "x" + std::to_string(plan_.height) + "; the render ends");
        return false;
    }
    bool go_on = true;
    if (plan_.frames) {
        const std::string path = (std::filesystem::path(*plan_.frames) / frame_name(n)).string();
        auto png = qm::gfx::encode_png(width, height, rgba);
        std::string error = png.ok() ? "" : png.error();
        if (png.ok())
            if (auto w = platform::replace_file(path, *png); !w.ok()) error = w.error().text;
        if (!error.empty()) {
            warn(path + ": " + error + "; the render ends after this frame");
            go_on = false;
        }
    }
    if (encoder_ && encoder_->input >= 0 && !write_whole(encoder_->input, rgba.data(), rgba.size())) {
        warn("the encoder stopped taking frames at frame " + std::to_string(n) + "; the render ends");
        ::close(std::exchange(encoder_->input, -1));
        return false;
    }
    if (hash_fd_ >= 0) {
        const std::string line = hash_line(n, width, height, rgba);
        (void)write_whole(hash_fd_, reinterpret_cast<const uint8_t*>(line.data()), line.size());
    }
    write_times_.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - opened_).count());
    return go_on;
}

bool Sinks::close_hashes() {
    if (hash_fd_ < 0) return false;
    ::close(std::exchange(hash_fd_, -1));
    return true;
}

double Sinks::seconds_open() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - opened_).count();
}

bool Sinks::keep_video(std::string from) {
    if (!work_ || !plan_.out) return false;
    const std::string work = *std::exchange(work_, std::nullopt);
    auto placed = platform::place_file(from, *plan_.out);
    std::error_code ec;
    if (from != work) std::filesystem::remove(work, ec);
    if (!placed.ok()) warn(placed.error().text);
    return placed.ok();
}

void Sinks::drop_video() {
    if (!work_) return;
    std::error_code ec;
    std::filesystem::remove(*std::exchange(work_, std::nullopt), ec);
}

std::optional<int> Sinks::close_encoder() {
    if (!encoder_) return std::nullopt;
    const int status = finish_child(*encoder_);
    encoder_.reset();
    return status;
}

std::vector<std::optional<double>> music_limits(const std::vector<::trailer::SoundStart>& starts, double duration) {
    std::vector<double> music;
    for (const ::trailer::SoundStart& s : starts)
        if (s.entry->kind == ::trailer::SoundEntry::Kind::Music) music.push_back(s.seconds);
    std::vector<std::optional<double>> out;
    for (const ::trailer::SoundStart& s : starts) {
        if (s.entry->kind != ::trailer::SoundEntry::Kind::Music) {
            out.emplace_back();
            continue;
        }
        double until = duration;
        for (const double m : music)
            if (m > s.seconds + 1e-9) {
                until = std::min(until, m);
                break;
            }
        out.emplace_back(until - s.seconds);
    }
    return out;
}

std::optional<Joined> join_sound(const ::trailer::SoundLog& log_in, uint32_t fps, double duration,
                                 const std::string& out, const std::string& video, const SoundLoader& load) {
    Joined j{beside(out, "muxed.mp4"), beside(out, "mix.wav"), log_in.entries.size(), 0};
    const std::vector<::trailer::SoundStart> starts = log_in.starts(fps);
    const std::vector<std::optional<double>> limits = music_limits(starts, duration);
    std::map<std::string, std::shared_ptr<const qm::sound::Pcm>> decoded;
    std::vector<::trailer::MixInput> inputs;
    for (size_t i = 0; i < starts.size(); ++i) {
        const ::trailer::SoundEntry& e = *starts[i].entry;
        auto it = decoded.find(e.name);
        if (it == decoded.end()) {
            auto pcm = load(e.name);
            if (!pcm.ok()) {
                warn("sound " + e.name + ": " + pcm.error());
                continue;
            }
            it = decoded.emplace(e.name, std::make_shared<const qm::sound::Pcm>(std::move(pcm).value())).first;
        }
        const bool music = e.kind == ::trailer::SoundEntry::Kind::Music;
        j.tracks += music;
        inputs.push_back({limits[i], it->second, starts[i].seconds, music ? 0.6f : 0.9f});
    }
    auto fd = platform::create_fresh(j.wav);
    if (!fd.ok()) {
        warn(j.wav + ": " + fd.error().text);
        return std::nullopt;
    }
    std::optional<std::string> failed;
    const std::optional<std::string> refused =
        ::trailer::mix_wav(inputs, duration, [&](std::span<const uint8_t> bytes) {
            auto w = platform::write_all(
                fd->get(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), j.wav);
            if (!w.ok()) failed = w.error().text;
            return w.ok();
        });
    if (!failed && !refused && (::fsync(fd->get()) != 0 || !fd->close())) failed = errno_text(errno);
    if (failed || refused) {
        warn(j.wav + ": " + failed.value_or(refused.value_or("")));
        return std::nullopt;
    }
    auto child = spawn({"ffmpeg",    "-y",
                        "-loglevel", "error",
                        "-i",        as_ffmpeg_path(video),
                        "-i",        as_ffmpeg_path(j.wav),
                        "-map",      "0:v",
                        "-map",      "1:a",
                        "-c:v",      "copy",
                        "-c:a",      "aac",
                        "-b:a",      "192k",
                        "-shortest", as_ffmpeg_path(j.video)},
                       false);
    if (!child.ok()) {
        warn("cannot start ffmpeg for the sound: " + child.error());
        return std::nullopt;
    }
    const int status = finish_child(*child);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        warn("ffmpeg muxing the sound ended with " + status_text(status));
        std::error_code ec;
        std::filesystem::remove(j.video, ec);
        return std::nullopt;
    }
    return j;
}

}  // namespace ui::trailer
