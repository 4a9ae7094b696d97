#include "ui/kit/reports/trailer/sinks.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/child.hpp"
#include "support/env.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using ui::trailer::SinkPlan;

std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A stand-in "ffmpeg" first on PATH: it notes its arguments one a line, the
// CUDA variable, its open descriptors and its input's size in `dir`.
// `body` runs before it reads its input.
void fake_ffmpeg(const fs::path& dir, const std::string& body = "") {
    const fs::path script = dir / "ffmpeg";
    std::ofstream(script) << "#!/bin/sh\n"
                          << "n=$(ls \"" << dir.string() << "\" | grep -c '^run')\n"
                          << "r=\"" << dir.string() << "/run$n\"\n"
                          << "mkdir \"$r\"\n"
                          << "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$r/args\"; done\n"
                          << "printf '%s' \"${CUDA_DEVICE_ORDER-unset}\" > \"$r/cuda\"\n"
                          << "ls -l /proc/self/fd/ > \"$r/fds\"\n"
                          << body << "\n"
                          << "cat > \"$r/input\"\n";
    fs::permissions(script, fs::perms::owner_all);
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos < text.size()) {
        auto nl = text.find('\n', pos);
        out.push_back(text.substr(pos, nl - pos));
        pos = nl == std::string::npos ? text.size() : nl + 1;
    }
    return out;
}

TEST(TrailerSinks, TheEncoderCommandLineIsExact) {
    struct Case {
        SinkPlan plan;
        std::string command;
    } cases[] = {
        {{"clip.mp4", {}, {}, "h264_nvenc", 5120, 2160, 60, {}},
         "ffmpeg -y -loglevel error -f rawvideo -pix_fmt rgba -s 5120x2160 -r 60 -i - -c:v libx264 -preset medium "
         "-crf 16 -pix_fmt yuv420p -r 60 clip.mp4"},
        {{"clip.mp4", {}, {}, "hevc_nvenc", 5120, 2160, 30, {}},
         "ffmpeg -y -loglevel error -f rawvideo -pix_fmt rgba -s 5120x2160 -r 30 -i - -c:v hevc_nvenc -preset p6 -cq "
         "18 -rc vbr -pix_fmt yuv420p -r 30 clip.mp4"},
        {{"out/a.mp4", {}, {}, "h264_nvenc", 1920, 1080, 60, 10},
         "ffmpeg -y -loglevel error -f rawvideo -pix_fmt rgba -s 1920x1080 -r 60/10 -i - -c:v h264_nvenc -preset p6 "
         "-cq 18 -rc vbr -pix_fmt yuv420p -r 60/10 out/a.mp4"},
        {{"-x.mp4", {}, {}, "libx264", 64, 64, 1, {}},
         "ffmpeg -y -loglevel error -f rawvideo -pix_fmt rgba -s 64x64 -r 1 -i - -c:v libx264 -preset medium -crf 16 "
         "-pix_fmt yuv420p -r 1 ./-x.mp4"},
        {{"http:x/a.mp4", {}, {}, "libx264", 64, 64, 1, {}},
         "ffmpeg -y -loglevel error -f rawvideo -pix_fmt rgba -s 64x64 -r 1 -i - -c:v libx264 -preset medium -crf 16 "
         "-pix_fmt yuv420p -r 1 ./http:x/a.mp4"},
    };
    const auto joined = [](const std::vector<std::string>& args) {
        std::string out;
        for (const auto& a : args) out += (out.empty() ? "" : " ") + a;
        return out;
    };
    for (const auto& c : cases)
        EXPECT_EQ(joined(ui::trailer::encoder_command(c.plan, ui::trailer::choose_encoder(c.plan), *c.plan.out)),
                  c.command);
    // The probe: one black frame of the size through the same options, to nowhere.
    EXPECT_EQ(joined(ui::trailer::probe_command(cases[2].plan, "h264_nvenc")),
              "ffmpeg -loglevel error -f lavfi -i color=c=black:s=1920x1080 -frames:v 1 -c:v h264_nvenc -preset p6 "
              "-cq 18 -rc vbr -pix_fmt yuv420p -f null -");
    EXPECT_EQ(ui::trailer::video_work_name("out/a.mp4", 42), "out/.a.42.part.mp4");
    EXPECT_EQ(ui::trailer::video_work_name("clip", 7), ".clip.7.part");
    EXPECT_EQ(ui::trailer::as_ffmpeg_path("/abs/a:b.mp4"), "/abs/a:b.mp4");
    EXPECT_EQ(ui::trailer::frame_name(7), "frame_000007.png");
    EXPECT_EQ(ui::trailer::frame_name(1234567), "frame_1234567.png");
    EXPECT_EQ(ui::trailer::beside("clip.mp4", "mix.wav"), "clip.mix.wav");
    EXPECT_EQ(ui::trailer::beside("d/clip", "mix.wav"), "d/clip.mix.wav");
    EXPECT_EQ(ui::trailer::beside("d.x/clip.mp4", "muxed.mp4"), "d.x/clip.muxed.mp4");
}

TEST(TrailerSinks, HashLinesHashTheRowsBottomUp) {
    // Pinned with Python's hashlib over the bytes written out.
    EXPECT_EQ(ui::trailer::hash_line(0, 2, 1, {1, 2, 3, 255, 1, 2, 3, 255}),
              "0 01462ca47068f61f00906faf96e3ff4b66e40e9974a4e9139c2281d5807a3801\n");
    EXPECT_EQ(ui::trailer::hash_line(3, 1, 2, {1, 2, 3, 255, 4, 5, 6, 255}),
              "3 eaf1534e3bb3e9e195f10ebb74f96be382f08633960e54215c39b0ce36871981\n");
}

TEST(TrailerSinks, FramesGoToTheEncoderThePicturesAndTheHashList) {
    morvek_test::TempDir tmp;
    const fs::path bin = tmp.path() / "bin";
    fs::create_directory(bin);
    fake_ffmpeg(bin);
    const int code = morvek_test::in_child([&] {
        morvek_test::set_env("PATH", bin.string() + ":" + std::getenv("PATH"));
        morvek_test::set_env("CUDA_VISIBLE_DEVICES", "1");
        morvek_test::set_env("CUDA_DEVICE_ORDER", "FASTEST_FIRST");
        // A descriptor of ours without close-on-exec must not reach the encoder.
        const int leak = ::open((tmp.path() / "leaked-marker").c_str(), O_WRONLY | O_CREAT, 0600);
        if (leak < 0) return 1;
        SinkPlan plan{(tmp.path() / "v" / "clip.mp4").string(),
                      (tmp.path() / "f").string(),
                      (tmp.path() / "h.txt").string(),
                      "libx264",
                      2,
                      1,
                      30,
                      {}};
        auto sinks = ui::trailer::Sinks::open(plan);
        if (!sinks.ok()) return 2;
        const std::vector<uint8_t> px = {1, 2, 3, 255, 1, 2, 3, 255};
        if (!sinks->write(0, 2, 1, px) || !sinks->write(7, 2, 1, px)) return 3;
        auto status = sinks->close_encoder();
        if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) return 4;
        if (fs::exists(plan.out.value()) || !sinks->video_work() || !sinks->keep_video(*sinks->video_work())) return 6;
        // A read-back of the wrong size ends the run.
        return sinks->write(8, 4, 1, std::vector<uint8_t>(16, 255)) ? 5 : 0;
    });
    ASSERT_EQ(code, 0);
    // The first run asked whether the encoder works here.
    EXPECT_EQ(lines(read_text(bin / "run0" / "args"))[3], "lavfi");
    const fs::path run = bin / "run1";
    const auto args = lines(read_text(run / "args"));
    ASSERT_EQ(args.size(), 24u);
    EXPECT_EQ(args.front(), "-y");
    // The encoder wrote beside the video, which took its name once kept.
    const fs::path work = args.back();
    EXPECT_EQ(work.parent_path(), tmp.path() / "v");
    EXPECT_TRUE(work.filename().string().starts_with(".clip.") && work.filename().string().ends_with(".part.mp4"))
        << work;
    EXPECT_FALSE(fs::exists(work));
    EXPECT_TRUE(fs::is_regular_file(tmp.path() / "v" / "clip.mp4"));
    EXPECT_EQ(read_text(run / "cuda"), "PCI_BUS_ID");
    const std::string fds = read_text(run / "fds");
    EXPECT_EQ(fds.find("leaked-marker"), std::string::npos) << fds;
    EXPECT_NE(fds.find(" 0 -> pipe:"), std::string::npos) << fds;
    // Only 0 to 2 and the listing's own descriptor.
    EXPECT_EQ(fds.find(" 4 -> "), std::string::npos) << fds;
    EXPECT_EQ(read_text(run / "input"), std::string("\1\2\3\xff\1\2\3\xff\1\2\3\xff\1\2\3\xff"));
    EXPECT_TRUE(fs::is_regular_file(tmp.path() / "f" / "frame_000000.png"));
    EXPECT_TRUE(fs::is_regular_file(tmp.path() / "f" / "frame_000007.png"));
    EXPECT_EQ(read_text(tmp.path() / "h.txt"),
              "0 01462ca47068f61f00906faf96e3ff4b66e40e9974a4e9139c2281d5807a3801\n"
              "7 01462ca47068f61f00906faf96e3ff4b66e40e9974a4e9139c2281d5807a3801\n");
}

TEST(TrailerSinks, AnEncoderThatStopsEndsTheRenderWithAWarning) {
    morvek_test::TempDir tmp;
    const fs::path bin = tmp.path() / "bin";
    fs::create_directory(bin);
    fake_ffmpeg(bin, "exit 0");
    const fs::path err = tmp.path() / "err.txt";
    const int code = morvek_test::in_child([&] {
        morvek_test::set_env("PATH", bin.string() + ":" + std::getenv("PATH"));
        morvek_test::set_env("CUDA_VISIBLE_DEVICES", std::nullopt);
        const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        SinkPlan plan{(tmp.path() / "clip.mp4").string(), {}, {}, "h264_nvenc", 256, 128, 30, {}};
        auto sinks = ui::trailer::Sinks::open(plan);
        if (!sinks.ok()) return 2;
        // Each frame is larger than a pipe holds, so the dead encoder shows.
        const std::vector<uint8_t> px(256 * 128 * 4, 9);
        for (uint64_t n = 0; n < 10; ++n)
            if (!sinks->write(n, 256, 128, px)) return n == 0 ? 0 : 10 + int(n);
        return 3;
    });
    ASSERT_EQ(code, 0);
    EXPECT_NE(read_text(err).find("\ntrailer warning: the encoder stopped taking frames at frame 0; the render ends\n"),
              std::string::npos)
        << read_text(err);
    EXPECT_EQ(read_text(bin / "run0" / "cuda"), "unset");
}

// ffmpeg lists a card's encoder without the card, so the opening asks it
// to encode a frame first: an encoder it cannot open gives way to libx264,
// and with neither the opening stops before anything is written.
TEST(TrailerSinks, AnEncoderFfmpegCannotOpenGivesWayToLibx264) {
    struct Case {
        const char* refused;  // the stand-in's refusals
        const char* error;    // the opening's, empty when it opens
        size_t runs;
    } cases[] = {
        {"h264_nvenc", "", 3},
        {"h264_nvenc|libx264", "ffmpeg cannot encode with libx264: [libx264 @ 0x0] refused", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        morvek_test::TempDir tmp;
        const fs::path bin = tmp.path() / "bin";
        fs::create_directory(bin);
        fake_ffmpeg(bin, std::string("for a in \"$@\"; do case \"$a\" in ") + c.refused +
                             ") echo \"\n[$a @ 0x0] refused\" >&2; exit 1;; esac; done");
        const int code = morvek_test::in_child([&] {
            morvek_test::set_env("PATH", bin.string() + ":" + std::getenv("PATH"));
            SinkPlan plan{(tmp.path() / "v" / "clip.mp4").string(), {}, {}, "h264_nvenc", 64, 32, 30, {}};
            auto sinks = ui::trailer::Sinks::open(plan);
            if (sinks.ok() != (*c.error == 0)) return 1;
            if (!sinks.ok() && sinks.error() != c.error) return 2;
            return 0;
        });
        EXPECT_EQ(code, 0);
        size_t runs = 0;
        for (const auto& e : fs::directory_iterator(bin)) runs += e.path().filename().string().starts_with("run");
        EXPECT_EQ(runs, c.runs);
        EXPECT_NE(read_text(bin / "run0" / "args").find("\nh264_nvenc\n"), std::string::npos);
        EXPECT_NE(read_text(bin / "run1" / "args").find("\nlibx264\n"), std::string::npos);
        if (c.runs > 2) EXPECT_EQ(lines(read_text(bin / "run2" / "args"))[14], "libx264");
        else EXPECT_TRUE(fs::is_empty(tmp.path() / "v")) << "nothing written";
    }
}

TEST(TrailerSinks, NoEncoderOnThePathStopsTheOpening) {
    morvek_test::TempDir tmp;
    const int code = morvek_test::in_child([&] {
        morvek_test::set_env("PATH", tmp.path().string());
        SinkPlan plan{(tmp.path() / "clip.mp4").string(), {}, {}, "libx264", 64, 64, 30, {}};
        auto sinks = ui::trailer::Sinks::open(plan);
        return !sinks.ok() && sinks.error() == "cannot start ffmpeg: No such file or directory" ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
}

// A music track plays until the next one starts or the shot ends; an
// effect has no limit and is cut by the mix at the end.
TEST(TrailerSinks, AMusicTrackPlaysUntilTheNextStarts) {
    ::trailer::SoundLog log;
    log.push(60, ::trailer::SoundEntry::Kind::Music, "a");
    log.push(60, ::trailer::SoundEntry::Kind::Effect, "step");
    log.push(150, ::trailer::SoundEntry::Kind::Music, "b");
    log.push(285, ::trailer::SoundEntry::Kind::Effect, "step");
    const auto limits = ui::trailer::music_limits(log.starts(30), 10);
    ASSERT_EQ(limits.size(), 4u);
    EXPECT_DOUBLE_EQ(*limits[0], 3);
    EXPECT_FALSE(limits[1]);
    EXPECT_DOUBLE_EQ(*limits[2], 5);
    EXPECT_FALSE(limits[3]);
}

// The join after the last frame: every name loaded once, the mix written
// whole as "clip.mix.wav" and given to the encoder with the silent video;
// when the encoder fails, no joined video, and the WAV stays.
TEST(TrailerSinks, TheSoundJoinRunsTheEncoderOverTheWav) {
    morvek_test::TempDir tmp;
    const fs::path bin = tmp.path() / "bin";
    fs::create_directory(bin);
    // The join's stand-in copies the WAV it is given and writes the joined file.
    fake_ffmpeg(bin, "cp \"$7\" \"$r/wav\"; for last; do :; done; printf joined > \"$last\"; [ -e \"" +
                         (tmp.path() / "fail").string() + "\" ] && exit 3");
    const fs::path out = tmp.path() / "clip.mp4", silent = tmp.path() / ".clip.1.part.mp4";
    const fs::path wav = tmp.path() / "clip.mix.wav", joined = tmp.path() / "clip.muxed.mp4";
    std::ofstream(silent) << "silent";
    const int code = morvek_test::in_child([&] {
        morvek_test::set_env("PATH", bin.string() + ":" + std::getenv("PATH"));
        ::trailer::SoundLog log;
        log.push(60, ::trailer::SoundEntry::Kind::Music, "a");
        log.push(150, ::trailer::SoundEntry::Kind::Music, "b");
        log.push(285, ::trailer::SoundEntry::Kind::Effect, "step");
        log.push(290, ::trailer::SoundEntry::Kind::Effect, "step");
        log.push(295, ::trailer::SoundEntry::Kind::Effect, "missing");
        std::vector<std::string> asked;
        auto load = [&](const std::string& name) -> base::Result<qm::sound::Pcm, std::string> {
            asked.push_back(name);
            if (name == "missing") return base::err(std::string("no such sound"));
            qm::sound::Pcm p;
            p.rate = 48000;
            p.channels = 1;
            p.bits = 16;
            p.data.assign(2 * 48000 * 20, 1);
            return p;
        };
        auto j = ui::trailer::join_sound(log, 30, 10, out.string(), silent.string(), load);
        if (!j || j->video != joined.string() || j->wav != wav.string()) return 1;
        if (asked != std::vector<std::string>{"a", "b", "step", "missing"}) return 2;
        if (j->events != 5 || j->tracks != 2) return 3;
        if (read_text(joined) != "joined") return 5;
        morvek_test::write_file(tmp.path() / "fail", "");
        return ui::trailer::join_sound(log, 30, 10, out.string(), silent.string(), load) ? 4 : 0;
    });
    ASSERT_EQ(code, 0);
    // The encoder was given the whole WAV: 44 bytes and ten seconds of frames.
    const std::string given = read_text(bin / "run0" / "wav");
    EXPECT_EQ(given.size(), 44u + 10u * 48000 * 4);
    EXPECT_EQ(given.substr(0, 4), "RIFF");
    EXPECT_EQ(given.substr(8, 8), "WAVEfmt ");
    const auto args = lines(read_text(bin / "run0" / "args"));
    const std::vector<std::string> want = {
        "-y",  "-loglevel", "error", "-i",   silent.string(), "-i",   wav.string(), "-map",      "0:v",          "-map",
        "1:a", "-c:v",      "copy",  "-c:a", "aac",           "-b:a", "192k",       "-shortest", joined.string()};
    EXPECT_EQ(args, want);
    // The join reads nothing: its input is /dev/null.
    EXPECT_NE(read_text(bin / "run0" / "fds").find(" 0 -> /dev/null"), std::string::npos);
    // The failed join leaves the silent video and the WAV.
    EXPECT_TRUE(fs::exists(silent));
    EXPECT_EQ(fs::file_size(wav), 44u + 10u * 48000 * 4);
    EXPECT_FALSE(fs::exists(joined)) << "no joined video from a failed join";
}

}  // namespace
