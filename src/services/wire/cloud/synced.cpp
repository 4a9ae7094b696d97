#include "services/wire/cloud/synced.hpp"

#include "services/wire/check.hpp"

namespace wire::cloud {

using namespace wire::error;

Checked validate(const MarkRecord& v) {
    WIRE_TRY(check::optional_text("date", v.date, 16));
    const std::string text = record::to_text(v.mark);
    return check::count("mark", text.size(), 4096);
}

Checked validate(const Marks& v) {
    WIRE_TRY(check::schema(v.schema));
    WIRE_TRY(check::time("updated_at", v.updated_at));
    WIRE_TRY(check::count("maps", v.maps.size(), 5000));
    for (const auto& [key, m] : v.maps) {
        WIRE_TRY(check::key("map", key, 128));
        WIRE_TRY(validate(m));
    }
    return ok();
}

Checked validate(const HubList& v) {
    WIRE_TRY(check::schema(v.schema));
    WIRE_TRY(check::time("updated_at", v.updated_at));
    WIRE_TRY(check::count("items", v.items.size(), 1000));
    for (const auto& i : v.items) {
        WIRE_TRY(check::key("hub id", i.id, 128));
        WIRE_TRY(check::optional_text("hub version", i.version, 32));
    }
    return ok();
}

Checked validate(const SyncedSettings& v) {
    WIRE_TRY(check::schema(v.schema));
    WIRE_TRY(check::count("values", v.values.size(), 256));
    for (const auto& [key, s] : v.values) {
        WIRE_TRY(check::key("setting", key, 128));
        WIRE_TRY(check::count("setting value", check::chars(s.value), 512));
        WIRE_TRY(check::time("changed_at", s.changed_at));
    }
    return ok();
}

Checked validate(const BenchReport& v) {
    WIRE_TRY(check::schema(v.schema));
    WIRE_TRY(check::text("morvek", v.morvek, 32));
    WIRE_TRY(check::time("at", v.at));
    WIRE_TRY(analytics::validate(v.device));
    WIRE_TRY(check::settings("settings", v.settings));
    WIRE_TRY(check::count("scenes", v.scenes.size(), 32));
    for (const auto& s : v.scenes) {
        WIRE_TRY(check::key("scene", s.name, 128));
        WIRE_TRY(check::finite("median_ms", s.median_ms, 600000));
        WIRE_TRY(check::finite("p99_ms", s.p99_ms, 600000));
        WIRE_TRY(check::at_most("frames", s.frames, 10000000));
    }
    return ok();
}

}  // namespace wire::cloud
