// The WAV reader: any bytes give a sound of whole frames or one error.
#include <cstdint>
#include <cstdlib>

#include "formats/qm/sound/decode.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto pcm = qm::sound::parse_wav(qm::gfx::Bytes(data, size));
    if (pcm) {
        if (pcm->data.size() % pcm->frame_size() != 0 || pcm->data.size() > size) std::abort();
        if (pcm->rate < 4000 || pcm->rate > 192000) std::abort();
    }
    return 0;
}
