// Writing a Scenario back as a payload, in the layout the reader takes apart.
#include <numeric>

#include "core/diag/panic.hpp"
#include "formats/qm/qmm/scenario.hpp"
#include "formats/qm/qmm/terrain.hpp"
#include "formats/qm/text/text.hpp"

namespace qm::qmm {

namespace {

// The 8 bytes before the text area.
constexpr uint8_t TEXT_MARKER[8] = {0x08, '>', '-', 'T', 'e', 'x', 't', '-'};
constexpr char SIGNATURE[] = "MapLDV V.4\r\n";

template <class R>
void append_records(const std::vector<R>& recs, std::vector<uint8_t>& out) {
    const size_t at = out.size();
    out.resize(at + recs.size() * R::SIZE);
    for (size_t i = 0; i < recs.size(); ++i)
        recs[i].write(std::span<uint8_t, R::SIZE>(out.data() + at + i * R::SIZE, R::SIZE));
}

void append_text(const std::string& t, std::vector<uint8_t>& out) {
    const std::string bytes = text::encode_any(t);
    // A NUL would end the string early and shift every later text.
    if (bytes.find('\0') != std::string::npos) diag::panic("a map text holds a NUL character");
    out.insert(out.end(), bytes.begin(), bytes.end());
    out.push_back(0);
}

uint32_t length32(size_t n, const char* what) {
    if (n > UINT32_MAX) diag::panic(std::string(what) + " does not fit a map's 32-bit length");
    return static_cast<uint32_t>(n);
}

}  // namespace

std::vector<uint8_t> Scenario::to_payload() const {
    if (named_characters.size() > Header::MAX_NAMED_CHARACTERS)
        diag::panic("a map holds at most 32 named characters, not " + std::to_string(named_characters.size()));
    if (terrain.size() != uint64_t(header.width) * header.height)
        diag::panic("the terrain has " + std::to_string(terrain.size()) + " cells for a " +
                    std::to_string(header.width) + "x" + std::to_string(header.height) + " map");

    std::vector<uint8_t> out(Header::SIZE, 0);
    Frame frame;
    compress_terrain(terrain, out);
    std::array<size_t, 6> ends{};
    ends[0] = out.size();
    append_records(objects, out);
    ends[1] = out.size();
    append_records(buildings, out);
    ends[2] = out.size();
    append_records(armies, out);
    ends[3] = out.size();
    append_records(points, out);
    ends[4] = out.size();
    append_records(events, out);
    ends[5] = out.size();
    size_t start = Header::SIZE;
    for (size_t i = 0; i < 6; ++i) {
        frame.lengths[i] = length32(ends[i] - start, "a section");
        start = ends[i];
    }
    out.insert(out.end(), std::begin(TEXT_MARKER), std::end(TEXT_MARKER));
    frame.text_offset = length32(out.size(), "the text offset");

    for (const auto& t : texts) append_text(t, out);
    for (const auto& b : buildings) {
        append_text(b.name, out);
        append_text(b.owner_name, out);
        append_text(b.description, out);
    }
    for (const auto& a : armies) {
        append_text(a.name, out);
        append_text(a.leader_name, out);
        append_text(a.description, out);
    }
    for (const auto& e : events) {
        append_text(e.title, out);
        append_text(e.question, out);
        append_text(e.message, out);
    }
    for (const auto& c : named_characters) append_text(c.name, out);

    if (picture) {
        frame.picture_length = length32(picture->size(), "the scenario picture");
        out.insert(out.end(), picture->begin(), picture->end());
    }
    for (const auto& e : events)
        if (e.picture) out.insert(out.end(), e.picture->begin(), e.picture->end());

    std::copy(std::begin(SIGNATURE), std::end(SIGNATURE) - 1, out.begin());
    Header h = header;
    for (size_t i = 0; i < named_characters.size(); ++i) h.character_units[i] = named_characters[i].unit;
    fields::write_record(h, out.data());
    frame.named_count = static_cast<uint8_t>(named_characters.size());
    fields::write_record(frame, out.data());
    return out;
}

}  // namespace qm::qmm
