// The built-in sprite documents and their readers. The documents hold only
// the entries made so far; the other building sprites of the source game have
// no annotations or cards yet and simply draw without lit windows or standing
// cards. The window-box reader is tolerant, over the JSON value tree; the
// light-point and depth-card readers are strict, their records declared once
// for the record layer (a key given twice, a missing field or a wrong type
// makes the whole document unread).
#include <array>
#include <map>
#include <string>

#include "formats/qm/sprites/cards.hpp"
#include "formats/qm/sprites/lights.hpp"
#include "formats/qm/sprites/windows.hpp"
#include "core/record/record.hpp"

namespace qm::sprites {

std::string_view windows::annotation_document() {
    static constexpr std::string_view doc = R"json({"version":1,"model":"hand-marked boxes","sprites":{
"016a973b91484bb8":{"w":130,"h":99,"points":[{"kind":"chimney","box":[55,0,77,18],"score":1.0}]},
"1dd649eee8a58362":{"w":76,"h":93,"points":[{"kind":"window","box":[63,41,67,50],"score":1.0},{"kind":"door","box":[41,79,54,92],"score":1.0}]}
}}
)json";
    return doc;
}

std::string_view cards::card_document() {
    static constexpr std::string_view doc =
        R"json({"version":5,"model":"hand-cut cards","alpha_opaque":204,"one_card":[],"sprites":{"4503fda03497fdc1":{"w":47,"h":38,"cards":[{"foot":[24.0,37.0],"verts":[24,23,22,37,31,37,30,24],"tris":[1,0,3,1,3,2],"ground":false}]}}}
)json";
    return doc;
}

namespace docs {

struct LightPointRecord {
    std::string kind;
    std::array<float, 4> box{};
};
inline const auto& describe(record::Of<LightPointRecord>) {
    static const auto d = record::fields<LightPointRecord>("RawPoint", record::field("kind", &LightPointRecord::kind),
                                                           record::field("box", &LightPointRecord::box))
                              .object_only();
    return d;
}
struct LightSpriteRecord {
    uint32_t w = 0, h = 0;
    std::vector<LightPointRecord> points;
};
inline const auto& describe(record::Of<LightSpriteRecord>) {
    static const auto d = record::fields<LightSpriteRecord>("RawSprite", record::field("w", &LightSpriteRecord::w),
                                                            record::field("h", &LightSpriteRecord::h),
                                                            record::field("points", &LightSpriteRecord::points))
                              .object_only();
    return d;
}
struct LightFile {
    std::map<std::string, LightSpriteRecord> sprites;
};
inline const auto& describe(record::Of<LightFile>) {
    static const auto d =
        record::fields<LightFile>("File", record::field("sprites", &LightFile::sprites)).object_only();
    return d;
}

struct CardRecord {
    std::array<float, 2> foot{};
    std::vector<float> verts;
    std::vector<uint32_t> tris;
    bool ground = false;
};
inline const auto& describe(record::Of<CardRecord>) {
    static const auto d = record::fields<CardRecord>("RawCard", record::field("foot", &CardRecord::foot),
                                                     record::field("verts", &CardRecord::verts),
                                                     record::field("tris", &CardRecord::tris),
                                                     record::field("ground", &CardRecord::ground).or_default())
                              .object_only();
    return d;
}
struct CardSpriteRecord {
    uint32_t w = 0, h = 0;
    std::vector<CardRecord> cards;
};
inline const auto& describe(record::Of<CardSpriteRecord>) {
    static const auto d = record::fields<CardSpriteRecord>("RawSprite", record::field("w", &CardSpriteRecord::w),
                                                           record::field("h", &CardSpriteRecord::h),
                                                           record::field("cards", &CardSpriteRecord::cards))
                              .object_only();
    return d;
}
struct CardFile {
    std::map<std::string, CardSpriteRecord> sprites;
    std::vector<std::string> one_card;
};
inline const auto& describe(record::Of<CardFile>) {
    static const auto d = record::fields<CardFile>("File", record::field("sprites", &CardFile::sprites),
                                                   record::field("one_card", &CardFile::one_card).or_default())
                              .object_only();
    return d;
}

}  // namespace docs

namespace {

// A hexadecimal u64 with an optional leading '+'.
std::optional<uint64_t> hex_key(std::string_view t) {
    if (!t.empty() && t[0] == '+') t.remove_prefix(1);
    if (t.empty()) return std::nullopt;
    uint64_t v = 0;
    for (char c : t) {
        int d = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
        if (d < 0 || v >> 60) return std::nullopt;
        v = v << 4 | uint64_t(d);
    }
    return v;
}

// Exactly 16 characters, a '+' counting as one.
std::optional<uint64_t> strict_key(std::string_view t) {
    if (t.size() != 16) return std::nullopt;
    return hex_key(t);
}

}  // namespace

windows::BoxTable windows::parse_boxes(std::string_view text) {
    BoxTable table;
    auto doc = record::read<record::Value>(text);
    if (!doc || !doc->is_object()) return table;
    const record::Value* sp = doc->find("sprites");
    if (!sp || !sp->is_object()) return table;
    for (const auto& [name, sprite] : sp->as_object()) {  // keys in byte order
        auto key = hex_key(name);
        const record::Value* pts = key ? sprite.find("points") : nullptr;
        if (!pts || !pts->is_array()) continue;
        std::vector<Box> boxes;
        for (const record::Value& f : pts->as_array()) {
            const record::Value* kind = f.find("kind");
            const record::Value* box = f.find("box");
            if (!kind || !kind->is_string() || !box || !box->is_array()) continue;
            if (kind->as_string() != "window" && kind->as_string() != "door") continue;
            std::vector<int64_t> ints;
            for (const record::Value& e : box->as_array()) {
                if (e.type() == record::Value::Type::Int) ints.push_back(e.as_i64());
                else if (e.type() == record::Value::Type::Uint && e.as_u64() <= uint64_t(INT64_MAX))
                    ints.push_back(int64_t(e.as_u64()));
            }
            if (ints.size() != 4) continue;
            boxes.push_back({int32_t(uint32_t(ints[0])), int32_t(uint32_t(ints[1])), int32_t(uint32_t(ints[2])),
                             int32_t(uint32_t(ints[3]))});
        }
        if (!boxes.empty()) table[*key] = std::move(boxes);
    }
    return table;
}

lights::LightMap lights::parse(std::string_view text) {
    static const std::pair<const char*, PointKind> KINDS[] = {
        {"window", PointKind::Window},   {"door", PointKind::Door}, {"gate", PointKind::Gate},
        {"chimney", PointKind::Chimney}, {"flag", PointKind::Flag}, {"sails", PointKind::Sails}};
    LightMap out;
    auto file = record::read<docs::LightFile>(text);
    if (!file) return out;
    for (const auto& [name, sprite] : file->sprites) {
        auto key = strict_key(name);
        if (!key) continue;
        SpriteLights entry{{}, sprite.w, sprite.h};
        for (const auto& p : sprite.points) {
            const PointKind* pk = nullptr;
            for (const auto& [kind, code] : KINDS)
                if (p.kind == kind) pk = &code;
            const auto& b = p.box;
            if (pk && b[2] > b[0] && b[3] > b[1]) entry.points.push_back({*pk, b});
        }
        if (!entry.points.empty()) out[*key] = std::move(entry);
    }
    return out;
}

cards::CardMap cards::parse(std::string_view text) {
    CardMap out;
    auto file = record::read<docs::CardFile>(text);
    if (!file) return out;
    for (const auto& [name, sprite] : file->sprites) {
        auto key = strict_key(name);
        if (!key) continue;
        SpriteCards entry{{}, sprite.w, sprite.h};
        for (const auto& c : sprite.cards)
            if (auto card = checked(RawCard{c.foot, c.verts, c.tris, c.ground}))
                entry.cards.push_back(std::move(*card));
        if (!entry.cards.empty()) out[*key] = std::move(entry);
    }
    return out;
}

std::unordered_set<uint64_t> cards::parse_one_card(std::string_view text) {
    std::unordered_set<uint64_t> out;
    auto file = record::read<docs::CardFile>(text);
    if (!file) return out;
    for (const std::string& k : file->one_card)
        if (auto key = strict_key(k)) out.insert(*key);
    return out;
}

const lights::LightMap& lights::builtin() {
    static const LightMap map = parse(windows::annotation_document());
    return map;
}

const cards::CardMap& cards::builtin() {
    static const CardMap map = parse(card_document());
    return map;
}

const std::unordered_set<uint64_t>& cards::builtin_one_card() {
    static const std::unordered_set<uint64_t> set = parse_one_card(card_document());
    return set;
}

}  // namespace qm::sprites
