#include "formats/depth/cache/cache.hpp"

#include <cmath>
#include <cstdio>
#include <system_error>

#include "core/platform/read_file.hpp"
#include "core/platform/write_file.hpp"
#include "core/record/record.hpp"

namespace qm::sprites::cards {
inline const auto& describe(record::Of<RawCard>) {
    using record::field;
    static const auto d = record::fields<RawCard>("card", field("foot", &RawCard::foot),
                                                  field("verts", &RawCard::verts), field("tris", &RawCard::tris),
                                                  field("ground", &RawCard::ground).or_default())
                              .object_only();
    return d;
}
}  // namespace qm::sprites::cards

namespace depth::cache {

inline const auto& describe(record::Of<CardOut>) {
    using record::field;
    static const auto d = record::fields<CardOut>("card", field("foot", &CardOut::foot),
                                                  field("verts", &CardOut::verts), field("tris", &CardOut::tris));
    return d;
}
inline const auto& describe(record::Of<EntryOut>) {
    using record::field;
    static const auto d = record::fields<EntryOut>("cards file", field("w", &EntryOut::w), field("h", &EntryOut::h),
                                                   field("model", &EntryOut::model), field("cards", &EntryOut::cards));
    return d;
}
inline const auto& describe(record::Of<EntryIn>) {
    using record::field;
    static const auto d = record::fields<EntryIn>("cards file", field("w", &EntryIn::w), field("h", &EntryIn::h),
                                                  field("model", &EntryIn::model), field("cards", &EntryIn::cards))
                              .object_only();
    return d;
}

namespace {

std::string hex_key(uint64_t key) {
    char name[20];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(key));
    return name;
}

}  // namespace

std::filesystem::path path(const std::filesystem::path& folder, uint64_t key) {
    return folder / (hex_key(key) + ".json");
}

platform::TempName temp_name(uint64_t key) { return {hex_key(key), &WRITE_COUNTER}; }

std::string text(uint32_t width, uint32_t height, const std::vector<Card>& cards) {
    EntryOut e{width, height, MODEL_TAG, {}};
    for (const Card& c : cards) {
        CardOut o{c.foot, {}, {}};
        for (const auto& v : c.verts) o.verts.insert(o.verts.end(), {v[0], v[1]});
        o.tris.assign(c.tris.begin(), c.tris.end());
        e.cards.push_back(std::move(o));
    }
    return record::to_text(e);
}

std::optional<std::vector<Card>> parse(std::string_view text, uint32_t width, uint32_t height) {
    if (text.size() > MAX_BYTES) return std::nullopt;
    auto e = record::read<EntryIn>(text);
    if (!e || e->model != MODEL_TAG || e->w != width || e->h != height) return std::nullopt;
    // A point far outside the picture is not one we cut.
    const float margin = 2;
    std::vector<Card> out;
    for (const auto& raw : e->cards) {
        std::optional<Card> c = qm::sprites::cards::checked(raw);
        if (!c) return std::nullopt;
        for (const auto& v : c->verts)
            if (!(v[0] >= -margin && v[0] <= float(width) + margin && v[1] >= -margin &&
                  v[1] <= float(height) + margin))
                return std::nullopt;
        for (float f : c->foot)
            if (!std::isfinite(f) || std::fabs(f) > float(std::max(width, height)) + margin) return std::nullopt;
        out.push_back(std::move(*c));
    }
    return out;
}

std::optional<std::vector<Card>> read(const std::filesystem::path& folder, uint64_t key, uint32_t width,
                                      uint32_t height) {
    const std::filesystem::path p = path(folder, key);
    std::error_code ec;
    const auto size = std::filesystem::file_size(p, ec);
    if (ec || size > MAX_BYTES) return std::nullopt;
    auto bytes = platform::read_file(p);
    if (!bytes) return std::nullopt;
    return parse(*bytes, width, height);
}

base::Status<platform::FileError> write(const std::filesystem::path& folder, uint64_t key, uint32_t width,
                                        uint32_t height, const std::vector<Card>& cards) {
    const std::string bytes = text(width, height, cards);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return base::err(platform::path_error(folder, ec));
    auto r = platform::replace_file(path(folder, key), bytes, 0666, temp_name(key));
    if (!r) return base::err(std::move(r).error());
    return base::Unit{};
}

}  // namespace depth::cache
