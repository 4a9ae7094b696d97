// The trailer's outputs: numbered PNG frames, the SHA-256 list of the frames
// and the video, made by the outside encoder "ffmpeg" fed through a pipe,
// after the last frame joined with the mixed sound track.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/result.hpp"
#include "core/trailer/sound_log.hpp"
#include "formats/qm/sound/pcm.hpp"
#include "formats/trailer/mix.hpp"

namespace ui::trailer {

// What the outputs are opened with.
struct SinkPlan {
    std::optional<std::string> out, frames, hashes;
    std::string encoder = "h264_nvenc";  // as configured
    uint32_t width = 0, height = 0;
    uint32_t fps = 60;
    // Preview captures one frame in `every`; none in a full render.
    std::optional<uint64_t> every;
};

// "ffmpeg" and its arguments for the frames of a plan, encoded with
// `encoder` into the file `video`.
std::vector<std::string> encoder_command(const SinkPlan& plan, const std::string& encoder, const std::string& video);
// The encoder's name for the plan: the NVENC H.264 encoder stops at 4096
// pixels a side.
std::string choose_encoder(const SinkPlan& plan);
// "ffmpeg" and its arguments for one black frame of the plan's size through
// `encoder` with the same options, written nowhere: whether it works here
// (ffmpeg lists a card's encoder on a machine without that card too).
std::vector<std::string> probe_command(const SinkPlan& plan, const std::string& encoder);
// The video's working name beside `out` until the render ends whole: hidden,
// with the process id, keeping the extension ffmpeg picks its format by.
std::string video_work_name(const std::string& out, long long pid);
// A path as ffmpeg reads it: never taken for an option or a protocol.
std::string as_ffmpeg_path(const std::string& path);
// "frame_" + at least six digits + ".png".
std::string frame_name(uint64_t n);
// "clip.mp4" gives "clip.<ext>" ("clip.mix.wav"); no extension gets ".<ext>".
std::string beside(const std::string& out, const std::string& ext);
// The frame's hash line: rows given top row first, hashed bottom row first.
std::string hash_line(uint64_t n, uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba);

// An outside program run with an argument list (never a shell), its input a
// pipe (`pipe_in`) or /dev/null, and no descriptor of ours but 0 to 2.
struct Child {
    pid_t pid = -1;
    int input = -1;  // the pipe's writing end; -1 when closed or none
};
base::Result<Child, std::string> spawn(const std::vector<std::string>& argv, bool pipe_in);
// Closes the child's input and waits for it; its wait status.
int finish_child(Child& child);
// A child's wait status as "exit status N" or "signal N".
std::string status_text(int status);
// Runs the program with no input and waits for it: its wait status and what
// it wrote on its error stream.
struct Ran {
    int status = 0;
    std::string errors;
};
base::Result<Ran, std::string> run_for_errors(const std::vector<std::string>& argv);

class Sinks {
public:
    Sinks() = default;
    Sinks(Sinks&&) noexcept;
    Sinks& operator=(Sinks&&) noexcept;
    ~Sinks();

    // Opens the plan's outputs, in order: the video's folder and the
    // encoder (one that cannot encode here gives way to libx264), the frames
    // folder, the hash file. A failure gives its message and leaves nothing
    // running.
    static base::Result<Sinks, std::string> open(const SinkPlan& plan);

    // One frame, RGBA rows top row first with every alpha 255. False when
    // the encoder stopped taking frames (the run ends) or the frame's PNG
    // could not be written; each warns.
    bool write(uint64_t n, uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba);

    // Closes the encoder's input and waits for it; its wait status, none
    // without an encoder.
    std::optional<int> close_encoder();

    // The file the encoder writes until the video is kept; none without one.
    const std::optional<std::string>& video_work() const { return work_; }
    // Puts the finished video (the working file, or one made from it) at
    // `out` in one step; false with a warning when it cannot be.
    bool keep_video(std::string from);
    // Removes the working file: a render that did not end whole leaves no
    // video, and an older one at `out` stays as it was.
    void drop_video();

    // Closes the hash list; true when one was open.
    bool close_hashes();
    double seconds_open() const;

    const std::vector<double>& write_times() const { return write_times_; }
    const SinkPlan& plan() const { return plan_; }

private:
    SinkPlan plan_;
    std::chrono::steady_clock::time_point opened_;
    std::vector<double> write_times_;
    std::optional<Child> encoder_;
    std::optional<std::string> work_;
    int hash_fd_ = -1;
    void close_all();
};

// The sound of a sound log entry by its name: decoded PCM or the error.
using SoundLoader = std::function<base::Result<qm::sound::Pcm, std::string>(const std::string& name)>;

// The music tracks' limits of a log, in its order (none for an effect): a
// track plays until the first later music start or the shot's end.
std::vector<std::optional<double>> music_limits(const std::vector<::trailer::SoundStart>& starts, double duration);

// The shot's sound track after the last frame: each logged sound (decoded
// once a join; one that cannot be read warns and is left out), an effect
// whole at gain 0.9, a music track at 0.6 until the next starts, mixed over
// `duration` into the WAV beside `out` ("clip.mix.wav") and joined with the
// silent `video` into "clip.muxed.mp4". The joined video, or none when the
// join failed: it warned, and the silent video and the WAV stay.
struct Joined {
    std::string video, wav;
    size_t events = 0, tracks = 0;
};
std::optional<Joined> join_sound(const ::trailer::SoundLog& log, uint32_t fps, double duration, const std::string& out,
                                 const std::string& video, const SoundLoader& load);

// "trailer: " + message into the run log (and the standard output when
// planning); warnings also on the standard error.
void log(std::string message);
void warn(std::string message);

}  // namespace ui::trailer
