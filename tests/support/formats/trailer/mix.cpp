// What the streaming mix holds, for the tests that bound it.
#include "formats/trailer/mix.hpp"

namespace trailer {

size_t StreamMix::held_bytes() const {
    size_t n = acc_.capacity() * sizeof(int32_t) + bytes_.capacity() + voices_.capacity() * sizeof(Voice);
    for (const Voice& v : voices_) n += v.pcm->data.size();
    return n;
}

}  // namespace trailer
