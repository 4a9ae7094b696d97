// Map files from other players: any bytes through the container and the
// payload reader give a Scenario or one of the reader's documented errors,
// and a Scenario that was read writes a payload that reads back equal and
// writes again to the same bytes.
#include <cstdint>
#include <span>

#include "formats/qm/qmm/container.hpp"
#include "formats/qm/qmm/qmm.hpp"

namespace {

// Tighter than the program's caps, through the same parameters: a bzip2
// bomb or a declared 8192 x 8192 map then costs a millisecond, not a second.
constexpr qm::qmm::ReadLimits LIMITS{.payload = uint64_t{1} << 20, .cells = uint64_t{1} << 16};

uint8_t synthetic_scramble(uint64_t position) { return static_cast<uint8_t>(position * 29 + 3); }

void check(bool holds) {
    if (!holds) __builtin_trap();
}

bool documented(const qm::QmError& e) {
    using K = qm::QmError::Kind;
    switch (e.kind()) {
        case K::Io:
        case K::BadMagic:
        case K::Truncated:
        case K::Bzip2:
        case K::Terrain:
        case K::BadIniValue: return true;
        default: return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> in(data, size);
    if (size >= 8 && data[7] == 1) {
        // The mode-1 path with a stand-in function.
        auto d = qm::qmm::container::decode(in, synthetic_scramble, LIMITS.payload);
        if (!d) check(documented(d.error()));
    }
    auto s = qm::qmm::Scenario::from_file_bytes(in, LIMITS);
    if (!s) {
        check(documented(s.error()));
        return 0;
    }
    const auto payload = s->to_payload();
    auto again = qm::qmm::Scenario::parse_payload(payload);
    check(again.ok());
    check(*again == *s);
    check(again->to_payload() == payload);
    for (const auto& e : s->events) {
        if (e.picture) (void)qm::qmm::event_picture_rgba(*e.picture);
        (void)e.for_play();
        (void)e.display_title();
    }
    for (uint32_t y = 0; y < 2; ++y) (void)s->terrain_at(s->header.width - 1, y);
    return 0;
}
