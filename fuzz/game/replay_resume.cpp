// A replay file resumed where a save's replay reference points, as loading a
// save resumes its play-through's recording: the first nine bytes give the
// reference (the position, a byte telling whether a tag follows in the next
// eight), the rest is the file. Any file and reference either resume it or
// start a fresh file; a fresh file, or one resumed where its kept part reads
// whole, reads back after the close.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/driver/builtin_content.hpp"
#include "fuzz/driver/lean_sanitizer.hpp"
#include "fuzz/driver/plain_schedule.hpp"
#include "fuzz/driver/small_map.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/recording/file.hpp"
#include "game/rules/recording/header.hpp"
#include "game/rules/recording/session.hpp"

namespace {

// A folder of this process's own, emptied for every input and removed at
// the end. In memory where the system has such a folder: closing a replay
// syncs it, and on a disk that wait was most of every run.
std::filesystem::path scratch_root() {
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec)) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

struct Folder {
    std::filesystem::path path = scratch_root() / ("morvek-fuzz-replays-" + std::to_string(::getpid()));
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

const std::filesystem::path& folder() {
    static const Folder f;
    return f.path;
}

uint64_t u64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace rules::recording;
    if (size < 9) return 0;
    file::ReplayRef ref{"replay-1.mvreplay", u64(data), std::nullopt};
    size_t skip = 9;
    if (data[8] & 1) {
        if (size < 17) return 0;
        ref.tag = u64(data + 9);
        skip = 17;
    }
    std::error_code ec;
    std::filesystem::remove_all(folder(), ec);
    std::filesystem::create_directories(folder(), ec);
    std::ofstream(folder() / ref.file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data + skip), static_cast<std::streamsize>(size - skip));

    // A place the kept part reads up to whole: play resumed there must read back.
    const std::string_view file(reinterpret_cast<const char*>(data + skip), size - skip);
    const bool whole_before = ref.pos <= file.size() && [&] {
        auto before = file::parse(file.substr(0, ref.pos));
        return before && before->end == ref.pos;
    }();
    // A copy of one small game: the replay's readers and writer see the same
    // records as with the demo world, whose keyframe's allocations and
    // packing were most of every run.
    static const rules::playthrough::Game small =
        rules::playthrough::Game::from_scenario(fuzz::builtin_content(), fuzz::small_map(), 0);
    const rules::playthrough::Game g = small;
    auto s = session::Session::resume(folder(), ref, g, header::ReplayHeader::of(g, 1));
    if (!s) return 0;
    const file::ReplayRef at = s->save_point();
    s->close(nullptr);
    if (!file::replay_name_ok(at.file)) std::abort();
    if ((whole_before || at.file != ref.file) && !file::read(folder() / at.file)) std::abort();
    return 0;
}
