// The WAV reader: walks the RIFF chunks, keeps the last plain-PCM format and
// takes the whole frames of the first data chunk, however truncated.
#include <cstring>

#include "formats/qm/sound/decode.hpp"
#include "core/text/ascii.hpp"

namespace qm::sound {

namespace {

uint64_t sat_add(uint64_t a, uint64_t b) { return a + b < a ? UINT64_MAX : a + b; }

}  // namespace

QmError bad(std::string message) { return QmError::Sound{std::move(message)}; }

QmResult<Pcm> parse_wav(gfx::Bytes b) {
    const uint64_t len = b.size();
    if (len < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return base::err(QmError::BadMagic{"WAV file"});
    bool have_fmt = false;
    Pcm fmt;
    uint64_t head = 12;
    for (;;) {
        uint64_t body = sat_add(head, 8);
        if (body > len) return base::err(bad("WAV has no data"));
        uint32_t size = gfx::le32(b, head + 4);
        uint64_t end = sat_add(body, size);
        uint64_t cut = std::min(end, len);
        const uint8_t* id = b.data() + head;
        if (std::memcmp(id, "fmt ", 4) == 0 && cut - body >= 16) {
            if (gfx::le16(b, body) != 1) return base::err(bad("WAV is not plain PCM"));
            uint16_t channels = gfx::le16(b, body + 2);
            uint32_t rate = gfx::le32(b, body + 4);
            uint16_t bits = gfx::le16(b, body + 14);
            // Rates outside what the resampler is built for are refused like Ogg's.
            if ((channels != 1 && channels != 2) || rate < MIN_RATE || rate > MAX_RATE || (bits != 8 && bits != 16))
                return base::err(bad("unsupported WAV format"));
            fmt.channels = channels;
            fmt.rate = rate;
            fmt.bits = bits;
            have_fmt = true;
        } else if (std::memcmp(id, "data", 4) == 0) {
            if (!have_fmt) return base::err(bad("WAV data before its format"));
            uint64_t n = (cut - body) / fmt.frame_size() * fmt.frame_size();
            fmt.data.assign(b.begin() + body, b.begin() + body + n);
            return fmt;
        }
        head = sat_add(end, size % 2);
    }
}

QmResult<Pcm> decode(const std::string& name, gfx::Bytes bytes, uint32_t raw_rate) {
    size_t dot = name.rfind('.');
    const std::string_view ext = dot == std::string::npos ? std::string_view() : std::string_view(name).substr(dot + 1);
    if (::text::ascii::iequals(ext, "ogg")) return parse_ogg(bytes);
    if (::text::ascii::iequals(ext, "raw")) {
        Pcm p;
        p.data.assign(bytes.begin(), bytes.begin() + bytes.size() / 2 * 2);
        p.rate = raw_rate;
        p.channels = 1;
        p.bits = 16;
        return p;
    }
    return parse_wav(bytes);
}

}  // namespace qm::sound
