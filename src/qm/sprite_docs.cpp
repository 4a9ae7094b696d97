// The readers of the built-in sprite documents: the tolerant window-box
// reader and the strict light-point and depth-card readers. One JSON parse
// serves all three; the strict one refuses a key given twice in an object.
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "qm/cards.hpp"
#include "qm/lights.hpp"
#include "qm/windows.hpp"

namespace qm {

namespace {

using nlohmann::json;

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

std::optional<json> parse_json(std::string_view text, bool refuse_twice) {
    std::vector<std::set<std::string>> open;
    bool twice = false;
    auto cb = [&](int, json::parse_event_t ev, json& parsed) {
        using E = json::parse_event_t;
        if (!refuse_twice) return true;
        if (ev == E::object_start)
            open.emplace_back();
        else if (ev == E::object_end && !open.empty())
            open.pop_back();
        else if (ev == E::key && !open.empty() && !open.back().insert(parsed.get<std::string>()).second)
            twice = true;
        return true;
    };
    json j = json::parse(text.begin(), text.end(), cb, false);
    if (j.is_discarded() || twice) return std::nullopt;
    return j;
}

// Strict record reading: a wrong type or a missing required key throws
// Unreadable, which empties the whole result.
struct Unreadable {};

const json& need(const json& obj, const char* key) {
    if (!obj.is_object()) throw Unreadable{};
    auto it = obj.find(key);
    if (it == obj.end()) throw Unreadable{};
    return *it;
}

uint32_t as_u32(const json& v) {
    if (v.is_number_unsigned() && v.get<uint64_t>() <= UINT32_MAX) return uint32_t(v.get<uint64_t>());
    if (v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() <= int64_t(UINT32_MAX))
        return uint32_t(v.get<int64_t>());
    throw Unreadable{};
}

float as_f32(const json& v) {
    if (!v.is_number()) throw Unreadable{};
    return v.get<float>();
}

std::vector<float> floats(const json& v, size_t exact = SIZE_MAX) {
    if (!v.is_array() || (exact != SIZE_MAX && v.size() != exact)) throw Unreadable{};
    std::vector<float> out;
    out.reserve(v.size());
    for (const json& e : v) out.push_back(as_f32(e));
    return out;
}

const json& sprites_of(const json& doc) {
    const json& s = need(doc, "sprites");
    if (!s.is_object()) throw Unreadable{};
    return s;
}

}  // namespace

windows::BoxTable windows::parse_boxes(std::string_view text) {
    BoxTable table;
    auto doc = parse_json(text, false);
    if (!doc || !doc->is_object()) return table;
    auto sp = doc->find("sprites");
    if (sp == doc->end() || !sp->is_object()) return table;
    for (auto it = sp->begin(); it != sp->end(); ++it) {  // keys in byte order
        auto key = hex_key(it.key());
        if (!key || !it->is_object()) continue;
        auto pts = it->find("points");
        if (pts == it->end() || !pts->is_array()) continue;
        std::vector<Box> boxes;
        for (const json& f : *pts) {
            if (!f.is_object()) continue;
            auto kind = f.find("kind");
            auto box = f.find("box");
            if (kind == f.end() || !kind->is_string() || box == f.end() || !box->is_array()) continue;
            const std::string& k = kind->get_ref<const std::string&>();
            if (k != "window" && k != "door") continue;
            std::vector<int64_t> ints;
            for (const json& e : *box) {
                if (e.is_number_integer() && !e.is_number_unsigned()) ints.push_back(e.get<int64_t>());
                else if (e.is_number_unsigned() && e.get<uint64_t>() <= uint64_t(INT64_MAX))
                    ints.push_back(int64_t(e.get<uint64_t>()));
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
        {"window", PointKind::Window}, {"door", PointKind::Door},   {"gate", PointKind::Gate},
        {"chimney", PointKind::Chimney}, {"flag", PointKind::Flag}, {"sails", PointKind::Sails}};
    LightMap out;
    auto doc = parse_json(text, true);
    if (!doc) return out;
    try {
        const json& sprites = sprites_of(*doc);
        for (auto it = sprites.begin(); it != sprites.end(); ++it) {
            SpriteLights entry;
            entry.w = as_u32(need(*it, "w"));
            entry.h = as_u32(need(*it, "h"));
            const json& pts = need(*it, "points");
            if (!pts.is_array()) throw Unreadable{};
            for (const json& p : pts) {
                const json& kind = need(p, "kind");
                if (!kind.is_string()) throw Unreadable{};
                std::vector<float> b = floats(need(p, "box"), 4);
                const std::string& k = kind.get_ref<const std::string&>();
                const PointKind* pk = nullptr;
                for (const auto& [name, code] : KINDS)
                    if (k == name) pk = &code;
                if (!pk || !(b[2] > b[0]) || !(b[3] > b[1])) continue;
                entry.points.push_back({*pk, {b[0], b[1], b[2], b[3]}});
            }
            auto key = strict_key(it.key());
            if (key && !entry.points.empty()) out[*key] = std::move(entry);
        }
    } catch (const Unreadable&) {
        return {};
    }
    return out;
}

namespace {

struct CardFile {
    cards::CardMap cards;
    std::unordered_set<uint64_t> one_card;
};

// The whole depth-card document, strictly; none when any record breaks the rules.
std::optional<CardFile> read_card_file(std::string_view text) {
    auto doc = parse_json(text, true);
    if (!doc) return std::nullopt;
    CardFile out;
    try {
        if (!doc->is_object()) throw Unreadable{};
        if (auto oc = doc->find("one_card"); oc != doc->end()) {
            if (!oc->is_array()) throw Unreadable{};
            for (const json& e : *oc) {
                if (!e.is_string()) throw Unreadable{};
                if (auto key = strict_key(e.get_ref<const std::string&>())) out.one_card.insert(*key);
            }
        }
        const json& sprites = sprites_of(*doc);
        for (auto it = sprites.begin(); it != sprites.end(); ++it) {
            cards::SpriteCards entry;
            entry.w = as_u32(need(*it, "w"));
            entry.h = as_u32(need(*it, "h"));
            const json& list = need(*it, "cards");
            if (!list.is_array()) throw Unreadable{};
            for (const json& c : list) {
                cards::RawCard raw;
                std::vector<float> foot = floats(need(c, "foot"), 2);
                raw.foot = {foot[0], foot[1]};
                raw.verts = floats(need(c, "verts"));
                const json& tris = need(c, "tris");
                if (!tris.is_array()) throw Unreadable{};
                for (const json& t : tris) raw.tris.push_back(as_u32(t));
                if (auto g = c.find("ground"); g != c.end()) {
                    if (!g->is_boolean()) throw Unreadable{};
                    raw.ground = g->get<bool>();
                }
                if (auto card = cards::checked(raw)) entry.cards.push_back(std::move(*card));
            }
            auto key = strict_key(it.key());
            if (key && !entry.cards.empty()) out.cards[*key] = std::move(entry);
        }
    } catch (const Unreadable&) {
        return std::nullopt;
    }
    return out;
}

}  // namespace

cards::CardMap cards::parse(std::string_view text) {
    auto file = read_card_file(text);
    return file ? std::move(file->cards) : CardMap{};
}

std::unordered_set<uint64_t> cards::parse_one_card(std::string_view text) {
    auto file = read_card_file(text);
    return file ? std::move(file->one_card) : std::unordered_set<uint64_t>{};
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

}  // namespace qm
