// A sound file read by libsndfile as 16-bit samples: the independent reader
// the sound tests compare against.
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace morvek_test {

struct SndfileRead {
    int rate = 0, channels = 0;
    std::vector<int16_t> samples;
};

inline SndfileRead sndfile_read(const std::filesystem::path& path) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    SndfileRead r;
    if (!f) return r;
    r.rate = info.samplerate;
    r.channels = info.channels;
    r.samples.resize(size_t(info.frames * info.channels));
    r.samples.resize(size_t(sf_read_short(f, r.samples.data(), sf_count_t(r.samples.size()))));
    sf_close(f);
    return r;
}

}  // namespace morvek_test
