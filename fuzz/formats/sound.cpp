// Sound decoding by name (WAV, headerless music, Ogg Vorbis) and the sound
// table: the first byte picks the reader, the rest is the file.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "formats/qm/text/ini.hpp"
#include "formats/qm/sound/decode.hpp"
#include "formats/qm/sound/table.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t pick = data[0];
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    static const char* const NAMES[] = {"a.wav", "b.ogg", "c.raw", "D.WAV", "e.OGG", "f"};
    const std::string name = NAMES[pick % 6];
    if (pick / 6 % 2 == 0) {
        auto pcm = qm::sound::decode(name, qm::gfx::Bytes(data + 1, size - 1), 22050);
        if (pcm.ok() && (pcm->channels < 1 || pcm->channels > 2 || pcm->rate < qm::sound::MIN_RATE ||
                         pcm->rate > qm::sound::MAX_RATE))
            std::abort();
    } else {
        auto table = qm::sound::SoundTable::from_ini(qm::text::ini::Ini::parse(rest));
        for (const auto& [key, file] : table.backgrounds)
            if (!table.background(key)) std::abort();
        for (const auto& [key, file] : table.effects)
            if (!table.effect(key)) std::abort();
        (void)qm::sound::parse_rate(std::string(rest));
    }
    return 0;
}
