// Ogg Vorbis through libvorbisfile, read from memory, capped so a hostile
// file cannot fill a phone's memory.
#include <vorbis/vorbisfile.h>

#include <cstring>

#include "formats/qm/sound/decode.hpp"

namespace qm::sound {

namespace {

struct Memory {
    gfx::Bytes bytes;
    size_t at = 0;
};

size_t mem_read(void* out, size_t size, size_t count, void* src) {
    auto* m = static_cast<Memory*>(src);
    size_t want = size * count;
    size_t n = std::min(want, m->bytes.size() - m->at);
    std::memcpy(out, m->bytes.data() + m->at, n);
    m->at += n;
    return size ? n / size : 0;
}

int mem_seek(void* src, ogg_int64_t offset, int whence) {
    auto* m = static_cast<Memory*>(src);
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(m->at) : int64_t(m->bytes.size());
    int64_t to = base + offset;
    if (to < 0 || to > int64_t(m->bytes.size())) return -1;
    m->at = size_t(to);
    return 0;
}

long mem_tell(void* src) { return long(static_cast<Memory*>(src)->at); }

std::string ov_text(long code) {
    switch (code) {
        case OV_EREAD: return "read error";
        case OV_EFAULT: return "internal decoder fault";
        case OV_EIMPL: return "feature not implemented";
        case OV_EINVAL: return "invalid argument";
        case OV_ENOTVORBIS: return "not Vorbis data";
        case OV_EBADHEADER: return "bad Vorbis header";
        case OV_EVERSION: return "Vorbis version mismatch";
        case OV_ENOTAUDIO: return "not audio data";
        case OV_EBADPACKET: return "bad packet";
        case OV_EBADLINK: return "bad link in the stream";
        case OV_ENOSEEK: return "stream not seekable";
        case OV_HOLE: return "interruption in the data";
        default: return "error " + std::to_string(code);
    }
}

}  // namespace

QmResult<Pcm> parse_ogg(gfx::Bytes bytes) {
    Memory mem{bytes, 0};
    OggVorbis_File vf;
    ov_callbacks cb{mem_read, mem_seek, nullptr, mem_tell};
    int rc = ov_open_callbacks(&mem, &vf, nullptr, 0, cb);
    if (rc < 0) return base::err(bad("bad Ogg Vorbis: " + ov_text(rc)));
    struct Closer {
        OggVorbis_File* f;
        ~Closer() { ov_clear(f); }
    } closer{&vf};
    vorbis_info* info = ov_info(&vf, -1);
    if (!info) return base::err(bad("bad Ogg Vorbis: " + ov_text(OV_EBADHEADER)));
    long rate = info->rate;
    int channels = info->channels;
    if (rate < long(MIN_RATE) || rate > long(MAX_RATE) || channels < 1 || channels > 2)
        return base::err(
            bad("Ogg Vorbis at " + std::to_string(rate) + " Hz with " + std::to_string(channels) + " channels"));
    Pcm out;
    out.rate = uint32_t(rate);
    out.channels = uint16_t(channels);
    out.bits = 16;
    char buf[8192];
    int section = 0;
    for (;;) {
        long n = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section);
        if (n == 0) break;
        if (n < 0) return base::err(bad("bad Ogg Vorbis: " + ov_text(n)));
        vorbis_info* link = ov_info(&vf, section);
        if (!link || link->channels != channels || link->rate != rate)
            return base::err(bad("bad Ogg Vorbis: " + ov_text(OV_EBADLINK)));
        if (out.data.size() + uint64_t(n) > MAX_OGG_BYTES) return base::err(bad("Ogg Vorbis longer than Morvek plays"));
        out.data.insert(out.data.end(), buf, buf + n);
    }
    return out;
}

}  // namespace qm::sound
