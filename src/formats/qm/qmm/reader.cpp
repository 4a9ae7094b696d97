// Reading a payload into a Scenario.
#include <cerrno>
#include <cstdio>

#include "core/platform/read_file.hpp"
#include "formats/qm/qmm/container.hpp"
#include "formats/qm/qmm/cursor.hpp"
#include "formats/qm/qmm/scenario.hpp"
#include "formats/qm/qmm/terrain.hpp"

namespace qm::qmm {

namespace {

// Straight into place: records are large, copies would show.
template <class R>
std::vector<R> read_all(const Records& recs) {
    std::vector<R> out(recs.count());
    for (size_t i = 0; i < out.size(); ++i) fields::read_into(out[i], recs[i]);
    return out;
}

}  // namespace

QmResult<Scenario> Scenario::parse_payload(std::span<const uint8_t> p, const ReadLimits& limits) {
    // Only the version digit of the signature is looked at.
    if (p.size() >= 10 && p[9] < '4') return base::err(QmError::BadMagic{"QMm payload"});
    if (p.size() < Header::SIZE) return base::err(QmError::Truncated{"header", p.size()});

    Scenario s;
    s.header = fields::read_record<Header>(p.data());
    const auto frame = fields::read_record<Frame>(p.data());
    if (frame.named_count > Header::MAX_NAMED_CHARACTERS)
        return base::err(QmError::BadIniValue{"header", "named character count", std::to_string(frame.named_count)});
    std::fill_n(s.header.character_units.begin(), frame.named_count, 0);

    Cursor c{p, Header::SIZE};
    auto terrain = c.take(frame.lengths[0], "terrain");
    if (!terrain) return base::err(std::move(terrain).error());
    auto grid = expand_terrain(*terrain, s.header.width, s.header.height, limits.cells);
    if (!grid) return base::err(std::move(grid).error());
    s.terrain = std::move(grid).value();

    auto objects = c.records(frame.lengths[1], MapObject::SIZE, "objects");
    if (!objects) return base::err(std::move(objects).error());
    auto buildings = c.records(frame.lengths[2], Building::SIZE, "buildings");
    if (!buildings) return base::err(std::move(buildings).error());
    auto armies = c.records(frame.lengths[3], Army::SIZE, "armies");
    if (!armies) return base::err(std::move(armies).error());
    auto points = c.records(frame.lengths[4], Point::SIZE, "points");
    if (!points) return base::err(std::move(points).error());
    auto events = c.records(frame.lengths[5], Event::SIZE, "events");
    if (!events) return base::err(std::move(events).error());

    s.objects = read_all<MapObject>(*objects);
    s.buildings = read_all<Building>(*buildings);
    s.armies = read_all<Army>(*armies);
    s.points = read_all<Point>(*points);
    s.events = read_all<Event>(*events);
    std::vector<uint16_t> picture_lengths(s.events.size());
    for (size_t i = 0; i < s.events.size(); ++i)
        fields::get((*events)[i] + Event::PICTURE_LENGTH_AT, picture_lengths[i]);

    c.pos = frame.text_offset;
    for (auto& t : s.texts) t = c.cstr();
    for (auto& b : s.buildings) {
        b.name = c.cstr();
        b.owner_name = c.cstr();
        b.description = c.cstr();
    }
    for (auto& a : s.armies) {
        a.name = c.cstr();
        a.leader_name = c.cstr();
        a.description = c.cstr();
    }
    for (auto& e : s.events) {
        e.title = c.cstr();
        e.question = c.cstr();
        e.message = c.cstr();
        e.flags = FlagScript::from_title(e.title);
    }
    s.named_characters.reserve(frame.named_count);
    for (size_t i = 0; i < frame.named_count; ++i) s.named_characters.push_back({c.cstr(), p[239 + i]});

    if (frame.picture_length != 0) {
        auto pic = c.take(frame.picture_length, "scenario picture");
        if (!pic) return base::err(std::move(pic).error());
        s.picture.emplace(pic->begin(), pic->end());
    }
    for (size_t i = 0; i < s.events.size(); ++i) {
        if (picture_lengths[i] == 0) continue;
        auto pic = c.take(picture_lengths[i], "event picture");
        if (!pic) return base::err(std::move(pic).error());
        s.events[i].picture.emplace(pic->begin(), pic->end());
    }
    return s;
}

QmResult<Scenario> Scenario::from_file_bytes(std::span<const uint8_t> bytes, const ReadLimits& limits) {
    if (!container::has_magic(bytes)) return parse_payload(bytes, limits);
    auto decoded = container::decode(bytes, container::MODE1_SCRAMBLE, limits.payload);
    if (!decoded) return base::err(std::move(decoded).error());
    return parse_payload(decoded->payload, limits);
}

QmResult<Scenario> Scenario::load(const std::filesystem::path& path) {
    auto bytes = platform::read_file(path);
    if (!bytes) return base::err(QmError::Io{.path = path, .code = bytes.error().code});
    return from_file_bytes(std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()));
}

std::optional<uint8_t> Scenario::terrain_at(uint32_t x, uint32_t y) const {
    if (x >= header.width || y >= header.height) return std::nullopt;
    const uint64_t i = uint64_t(header.width) * y + x;
    if (i >= terrain.size()) return std::nullopt;
    return terrain[i];
}

}  // namespace qm::qmm
