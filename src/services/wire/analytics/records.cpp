#include "services/wire/analytics/records.hpp"

#include <cstring>

#include "services/wire/check.hpp"

namespace wire::analytics {

using namespace wire::error;

namespace {

// Forwards everything but the outermost object, so a payload's keys land
// in the event's own object.
class FlatWriter final : public record::Writer {
public:
    explicit FlatWriter(record::Writer& in) : in_(in) {}
    void null() override { in_.null(); }
    void boolean(bool b) override { in_.boolean(b); }
    void integer(std::int64_t v) override { in_.integer(v); }
    void unsigned_integer(std::uint64_t v) override { in_.unsigned_integer(v); }
    void f32(float v) override { in_.f32(v); }
    void f64(double v) override { in_.f64(v); }
    void string(std::string_view s) override { in_.string(s); }
    void begin_object() override {
        if (depth_++ > 0) in_.begin_object();
    }
    void key(std::string_view k) override { in_.key(k); }
    void end_object() override {
        if (--depth_ > 0) in_.end_object();
    }
    void begin_array() override { in_.begin_array(); }
    void end_array() override { in_.end_array(); }

private:
    record::Writer& in_;
    int depth_ = 0;
};

}  // namespace

namespace {
const char* const WORDS[] = {"session_start", "session_end",       "map_start",        "progress",
                             "map_end",       "older_save_loaded", "settings_changed", "ui_counters"};
}  // namespace

const char* kind_word(const EventKind& k) { return WORDS[k.index()]; }

void write_event(record::Writer& w, const Event& e) {
    w.begin_object();
    w.key("at");
    w.unsigned_integer(e.at);
    w.key("kind");
    w.string(kind_word(e.kind));
    FlatWriter flat(w);
    std::visit([&](const auto& p) { record::write(flat, p); }, e.kind);
    w.end_object();
}

namespace {

template <std::size_t I>
bool payload_at(record::Reader& r, const record::Token& at, const record::Value& rest, EventKind& out) {
    using P = std::variant_alternative_t<I, EventKind>;
    auto p = record::from_value<P>(rest);
    if (!p) {
        r.fail(p.error().kind, p.error().message, at);
        r.in_record("struct Event", {});
        return false;
    }
    out = std::move(p).value();
    return true;
}

template <std::size_t... I>
bool payload(std::size_t index, record::Reader& r, const record::Token& at, const record::Value& rest, EventKind& out,
             std::index_sequence<I...>) {
    bool done = false;
    (void)((I == index ? (done = payload_at<I>(r, at, rest, out), true) : false) || ...);
    return done;
}

}  // namespace

bool read_event(record::Reader& r, Event& e) {
    const record::Token& start = r.next();
    record::Value v;
    if (!record::Codec<record::Value>::read(r, v)) return false;
    auto missing = [&](const char* key) {
        r.fail(record::ErrorKind::MissingField, std::string("missing field \"") + key + "\"", start);
        r.in_record("struct Event", {});
        return false;
    };
    if (!v.is_object()) return r.invalid_type(start, "struct Event");
    const record::Value* at = v.find("at");
    const record::Value* kind = v.find("kind");
    if (!at) return missing("at");
    if (!kind) return missing("kind");
    if (at->type() != record::Value::Type::Uint) return r.invalid_type(start, "u64 \"at\"");
    std::size_t index = std::variant_size_v<EventKind>;
    if (kind->is_string())
        for (std::size_t i = 0; i < std::size(WORDS); ++i)
            if (kind->as_string() == WORDS[i]) index = i;
    if (index == std::variant_size_v<EventKind>) {
        std::string m = "unknown variant, expected one of";
        for (std::size_t i = 0; i < std::size(WORDS); ++i) m += std::string(i ? ", \"" : " \"") + WORDS[i] + "\"";
        r.fail(record::ErrorKind::UnknownVariant, m, start);
        r.in_record("struct Event", "kind");
        return false;
    }
    record::Value rest = v;
    rest.as_object().erase("at");
    rest.as_object().erase("kind");
    e.at = at->as_u64();
    return payload(index, r, start, rest, e.kind, std::make_index_sequence<std::variant_size_v<EventKind>>{});
}

Checked validate(const Ping& v) {
    WIRE_TRY(check::schema(v.schema));
    WIRE_TRY(check::install_id(v.install_id));
    WIRE_TRY(check::text("morvek", v.morvek, 32));
    WIRE_TRY(check::text("platform", v.platform, 256));
    WIRE_TRY(check::key("game", v.game, 128));
    return check::key("lang", v.lang, 32);
}

Checked validate(const LinkOut& v) {
    bool good = !v.link.empty() && v.link.size() <= 32;
    for (char c : v.link) good = good && ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-');
    if (!good) return base::err(WireError(Invalid{"link", "not [a-z0-9-]{1,32}"}));
    for (const char* p : LINK_PLACES)
        if (v.from == p) return ok();
    return base::err(WireError(Invalid{"from", "unknown place"}));
}

Checked validate(const InstallDelete& v) {
    WIRE_TRY(check::schema(v.schema));
    return check::install_id(v.install_id);
}

Checked validate(const CrashReport& v) {
    WIRE_TRY(check::schema(v.schema));
    WIRE_TRY(check::install_id(v.install_id));
    WIRE_TRY(check::text("morvek", v.morvek, 32));
    WIRE_TRY(check::text("platform", v.platform, 256));
    WIRE_TRY(check::key("game", v.game, 128));
    WIRE_TRY(check::key("screen", v.screen, 128));
    WIRE_TRY(check::time("at", v.at));
    WIRE_TRY(check::settings("settings", v.settings));
    WIRE_TRY(check::count("panic_text", check::chars(v.panic_text), 65536));
    WIRE_TRY(check::count("log", v.log.size(), 200));
    for (const auto& line : v.log) WIRE_TRY(check::count("log line", check::chars(line), 2000));
    return ok();
}

Checked names(const std::vector<std::string>& list) {
    WIRE_TRY(check::count("experiments", list.size(), 64));
    for (const auto& n : list) WIRE_TRY(check::key("experiments", n, 128));
    return ok();
}

namespace {

Checked battle(const BattleOutcome& b) {
    WIRE_TRY(check::at_most("turns", b.turns, 100000));
    WIRE_TRY(check::at_most("player_losses", b.player_losses, 1000000));
    return check::at_most("foe_losses", b.foe_losses, 1000000);
}

struct KindRules {
    Checked operator()(const SessionStart& k) const {
        WIRE_TRY(check::at_most("screen_w", k.screen_w, 16384));
        WIRE_TRY(check::at_most("screen_h", k.screen_h, 16384));
        return check::key("graphics", k.graphics, 128);
    }
    Checked operator()(const SessionEnd& k) const { return check::at_most("seconds", k.seconds, 10000000); }
    Checked operator()(const MapStart& k) const {
        WIRE_TRY(check::key("map", k.map, 128));
        WIRE_TRY(check::hex("map_hash", k.map_hash, 16, 16));
        WIRE_TRY(check::key("difficulty", k.difficulty, 128));
        WIRE_TRY(check::key("ai_strength", k.ai_strength, 128));
        return names(k.experiments);
    }
    Checked operator()(const Progress& k) const {
        WIRE_TRY(check::at_most("day", k.day, 1000000));
        WIRE_TRY(check::at_most("hero_level", k.hero_level, 1000));
        return check::at_most("army_size", k.army_size, 100000);
    }
    Checked operator()(const MapEnd& k) const {
        WIRE_TRY(check::key("map", k.map, 128));
        WIRE_TRY(check::at_most("last_day", k.last_day, 1000000));
        WIRE_TRY(check::key("last_screen", k.last_screen, 128));
        if (k.last_battle) WIRE_TRY(battle(*k.last_battle));
        return check::at_most("seconds_in_map", k.seconds_in_map, 10000000);
    }
    Checked operator()(const OlderSaveLoaded& k) const { return check::at_most("save_version", k.save_version, 10000); }
    Checked operator()(const SettingsChanged& k) const {
        WIRE_TRY(check::count("changed", k.changed.size(), 64));
        for (const auto& s : k.changed) {
            WIRE_TRY(check::key("setting", s.name, 128));
            WIRE_TRY(check::key("setting value", s.value, 128));
        }
        return ok();
    }
    Checked operator()(const UiCounters& k) const {
        WIRE_TRY(check::count("windows", k.windows.size(), 256));
        for (const auto& [key, n] : k.windows) {
            WIRE_TRY(check::key("window", key, 128));
            WIRE_TRY(check::at_most("window count", n, 1000000));
        }
        return check::at_most("hints", k.hints, 1000000);
    }
};

}  // namespace

Checked validate(const EventKind& v) { return std::visit(KindRules{}, v); }

Checked validate(const Event& v) {
    if (v.at == 0) return base::err(WireError(Invalid{"at", "no time"}));
    WIRE_TRY(check::time("at", v.at));
    return validate(v.kind);
}

Checked validate(const EventBatch& v) {
    WIRE_TRY(check::schema(v.schema));
    WIRE_TRY(check::install_id(v.install_id));
    WIRE_TRY(check::text("morvek", v.morvek, 32));
    WIRE_TRY(check::count("events", v.events.size(), 500));
    for (const auto& e : v.events) WIRE_TRY(validate(e));
    return ok();
}

Checked validate(const DeviceInfo& v) {
    WIRE_TRY(check::text("os", v.os, 256));
    WIRE_TRY(check::optional_text("os_version", v.os_version, 256));
    WIRE_TRY(check::optional_text("gpu", v.gpu, 256));
    WIRE_TRY(check::optional_text("gpu_driver", v.gpu_driver, 256));
    WIRE_TRY(check::at_most("cpu_cores", v.cpu_cores, 1024));
    WIRE_TRY(check::at_most("ram_mb", v.ram_mb, 4000000));
    WIRE_TRY(check::at_most("screen_w", v.screen_w, 16384));
    WIRE_TRY(check::at_most("screen_h", v.screen_h, 16384));
    WIRE_TRY(check::at_most("scale_pct", v.scale_pct, 1000));
    if (v.phone && !v.phone->empty()) WIRE_TRY(check::text("phone", *v.phone, 256));
    return ok();
}

}  // namespace wire::analytics
