#include "game/rules/save/codec.hpp"

#include <atomic>
#include <chrono>
#include <mutex>

#include "core/archive/bzip2.hpp"
#include "core/digest/fnv1a.hpp"
#include "core/i18n/tr.hpp"
#include "core/platform/read_file.hpp"
#include "core/record/record.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/playthrough/save_body.hpp"

namespace rules::save {

namespace {

constexpr char B64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int b64_value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

std::mutex PLAYED_MOD_LOCK;
std::optional<SaveMod> PLAYED_MOD;

}  // namespace

std::uint64_t fnv1a(std::string_view bytes) { return digest::fnv1a(bytes); }

std::string base64(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    auto at = [&](size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[k])); };
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
        out += B64[v >> 18];
        out += B64[(v >> 12) & 63];
        out += B64[(v >> 6) & 63];
        out += B64[v & 63];
    }
    const size_t left = bytes.size() - i;
    if (left == 1) {
        const std::uint32_t v = at(i) << 16;
        out += B64[v >> 18];
        out += B64[(v >> 12) & 63];
        out += "==";
    } else if (left == 2) {
        const std::uint32_t v = at(i) << 16 | at(i + 1) << 8;
        out += B64[v >> 18];
        out += B64[(v >> 12) & 63];
        out += B64[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::optional<std::string> unbase64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (size_t g = 0; g < text.size(); g += 4) {
        const bool last = g + 4 == text.size();
        int pad = 0;
        std::uint32_t v = 0;
        for (size_t k = 0; k < 4; ++k) {
            const char c = text[g + k];
            if (c == '=') {
                // Only the last group's last one or two characters pad.
                if (!last || k < 2) return std::nullopt;
                ++pad;
                v <<= 6;
                continue;
            }
            if (pad > 0) return std::nullopt;
            const int d = b64_value(c);
            if (d < 0) return std::nullopt;
            v = v << 6 | static_cast<std::uint32_t>(d);
        }
        out += static_cast<char>(v >> 16);
        if (pad < 2) out += static_cast<char>((v >> 8) & 0xff);
        if (pad < 1) out += static_cast<char>(v & 0xff);
    }
    return out;
}

SaveResult<std::string> encode_json(const SaveMeta& meta, const playthrough::Game& g) {
    record::Object doc;
    doc.emplace("meta", record::to_value(meta));
    doc.emplace("game", playthrough::body_value(g));
    const auto* origin = g.origin ? std::get_if<MapRef>(&*g.origin) : nullptr;
    if (origin && g.map_bytes && *g.map_bytes && fnv1a(**g.map_bytes) == origin->hash) {
        const auto& b = **g.map_bytes;
        doc.emplace("map", base64(std::string_view(reinterpret_cast<const char*>(b.data()), b.size())));
    }
    // The rules writer leaves keep_xp out while it is off; every save says it.
    record::Value& body = doc["game"];
    if (body.is_object()) {
        auto& members = body.as_object();
        auto rules = members.find("experimental");
        if (rules != members.end() && rules->second.is_object() && !rules->second.find("keep_xp"))
            rules->second.as_object().emplace("keep_xp", false);
    }
    return record::to_text(record::Value(std::move(doc)));
}

SaveResult<std::string> encode(const SaveMeta& meta, const playthrough::Game& g) {
    auto json = encode_json(meta, g);
    if (!json) return base::err(json.error());
    return pack_with(*json, SAVE_LEVEL);
}

SaveResult<std::string> pack_with(std::string_view bytes, int level) {
    auto out = archive::bzip2::deflate(bytes, level);
    if (!out) return base::err(SaveError::Io{archive::bzip2::code_text(out.error())});
    return std::move(out).value();
}

SaveResult<std::string> unpack(std::string_view bytes, std::size_t cap) {
    if (bytes.empty()) return base::err(SaveError::Damaged{"the file is empty", {}});
    std::string out;
    auto done = archive::bzip2::inflate_into(bytes, out, cap);
    if (done) return out;
    if (done.error().kind == archive::bzip2::Fault::Kind::TooLarge)
        return base::err(SaveError::Damaged{"the save is too large", {}});
    return base::err(SaveError::Damaged{archive::bzip2::code_text(done.error().code), {}});
}

base::Result<std::pair<ScenarioRef, Bytes>, platform::FileError> of_map(const std::filesystem::path& path,
                                                                        std::string_view name) {
    auto text = platform::read_file(path);
    if (!text) return base::err(text.error());
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(text->begin(), text->end());
    return std::make_pair(ScenarioRef(MapRef{std::string(name), fnv1a(*text)}), Bytes(std::move(bytes)));
}

namespace {
std::atomic<std::uint64_t (*)()> CLOCK{nullptr};
}  // namespace

std::uint64_t now_seconds() {
    if (const auto followed = CLOCK.load()) return followed();
    const auto t = std::chrono::system_clock::now().time_since_epoch();
    const auto s = std::chrono::duration_cast<std::chrono::seconds>(t).count();
    return s < 0 ? 0 : static_cast<std::uint64_t>(s);
}

void follow_clock(std::uint64_t (*now)()) { CLOCK.store(now); }

SaveResult<SaveMeta> meta_of(const playthrough::Game& g, SaveKind kind, std::string_view name) {
    if (!g.origin) return base::err(SaveError::UnknownScenario{});
    // A game without a hero has no name to show: refused, never a crash.
    if (g.squad.empty()) return base::err(SaveError::Mismatch{std::string(i18n::tr("no hero"))});
    const auto* def = g.content->try_unit(g.squad[0].def);
    if (!def) return base::err(SaveError::Mismatch{"no unit " + std::to_string(g.squad[0].def)});
    SaveMeta m;
    m.version = SAVE_VERSION;
    m.kind = kind;
    m.name = std::string(name);
    m.scenario = *g.origin;
    m.title = g.world.name;
    m.hero = def->name;
    m.date = g.clock.label();
    m.saved_at = now_seconds();
    m.cheats = g.cheats.used;
    m.mod = played_mod();
    m.replay = recording::session::current_save_point();
    return m;
}

std::string foe_id(const world::World& w, const std::optional<playthrough::Foe>& foe) {
    if (!foe) return {};
    if (const auto* at = std::get_if<playthrough::GarrisonFoe>(&*foe)) {
        if (at->location < w.locations.size() && w.locations[at->location].id != 0)
            return "building:" + std::to_string(w.locations[at->location].id);
        return "location:" + std::to_string(at->location);
    }
    const auto& army = std::get<playthrough::ArmyFoe>(*foe);
    if (army.army < w.armies.size()) return "army:" + std::to_string(w.armies[army.army].uid);
    return "army:index:" + std::to_string(army.army);
}

std::string autosave_foe(std::string_view name) {
    std::string_view part = name.substr(0, name.find('#'));
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    return std::string(part);
}

std::optional<std::string> campaign_of(const playthrough::Game& g) {
    if (g.campaign) return g.campaign;
    if (g.origin)
        if (const auto* m = std::get_if<MapRef>(&*g.origin)) return m->file;
    return std::nullopt;
}

std::optional<SaveMod> played_mod() {
    std::lock_guard lock(PLAYED_MOD_LOCK);
    return PLAYED_MOD;
}

void set_played_mod(std::optional<SaveMod> m) {
    std::lock_guard lock(PLAYED_MOD_LOCK);
    PLAYED_MOD = std::move(m);
}

}  // namespace rules::save
