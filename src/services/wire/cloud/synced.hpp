// The synced records of a cloud account: marks, hub items, settings and
// benchmark reports.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/record/record.hpp"
#include "services/wire/analytics/device.hpp"
#include "services/wire/cloud/mark_record.hpp"
#include "services/wire/error.hpp"
#include "services/wire/json.hpp"

namespace wire::cloud {

struct Marks {
    std::uint32_t schema = 1;
    std::uint64_t updated_at = 0;
    std::map<std::string, MarkRecord> maps;
    bool operator==(const Marks&) const = default;
};

enum class HubKind : std::uint8_t { Map, Mod };

struct HubItem {
    std::string id;
    HubKind kind = HubKind::Map;
    std::string version;
    bool operator==(const HubItem&) const = default;
};

struct HubList {
    std::uint32_t schema = 1;
    std::uint64_t updated_at = 0;
    std::vector<HubItem> items;
    bool operator==(const HubList&) const = default;
};

struct SettingValue {
    std::string value;
    std::uint64_t changed_at = 0;
    bool operator==(const SettingValue&) const = default;
};

struct SyncedSettings {
    std::uint32_t schema = 1;
    std::map<std::string, SettingValue> values;
    bool operator==(const SyncedSettings&) const = default;
};

struct BenchScene {
    std::string name;
    float median_ms = 0;
    float p99_ms = 0;
    std::uint32_t frames = 0;
    // Bitwise, so a NaN scene equals itself in a round trip.
    bool operator==(const BenchScene&) const = default;
};

struct BenchReport {
    std::uint32_t schema = 1;
    std::string morvek;
    std::uint64_t at = 0;
    analytics::DeviceInfo device;
    std::map<std::string, std::string> settings;
    std::vector<BenchScene> scenes;
    bool operator==(const BenchReport&) const = default;
};

inline const auto& describe(record::Of<Marks>) {
    using record::field;
    static const auto d = record::fields<Marks>("Marks", field("schema", &Marks::schema),
                                                field("updated_at", &Marks::updated_at),
                                                field("maps", &Marks::maps).as<LaterWins>());
    return d;
}
inline const auto& describe(record::Of<HubKind>) {
    static const auto d = record::enum_names<HubKind>("HubKind", {"map", "mod"});
    return d;
}
inline const auto& describe(record::Of<HubItem>) {
    using record::field;
    static const auto d = record::fields<HubItem>("HubItem", field("id", &HubItem::id), field("kind", &HubItem::kind),
                                                  field("version", &HubItem::version));
    return d;
}
inline const auto& describe(record::Of<HubList>) {
    using record::field;
    static const auto d = record::fields<HubList>("HubList", field("schema", &HubList::schema),
                                                  field("updated_at", &HubList::updated_at),
                                                  field("items", &HubList::items));
    return d;
}
inline const auto& describe(record::Of<SettingValue>) {
    using record::field;
    static const auto d = record::fields<SettingValue>("SettingValue", field("value", &SettingValue::value),
                                                       field("changed_at", &SettingValue::changed_at));
    return d;
}
inline const auto& describe(record::Of<SyncedSettings>) {
    using record::field;
    static const auto d = record::fields<SyncedSettings>("SyncedSettings", field("schema", &SyncedSettings::schema),
                                                         field("values", &SyncedSettings::values).as<LaterWins>());
    return d;
}
inline const auto& describe(record::Of<BenchScene>) {
    using record::field;
    static const auto d = record::fields<BenchScene>(
        "BenchScene", field("name", &BenchScene::name), field("median_ms", &BenchScene::median_ms).as<StrictF32>(),
        field("p99_ms", &BenchScene::p99_ms).as<StrictF32>(), field("frames", &BenchScene::frames));
    return d;
}
inline const auto& describe(record::Of<BenchReport>) {
    using record::field;
    using B = BenchReport;
    static const auto d = record::fields<B>(
        "BenchReport", field("schema", &B::schema), field("morvek", &B::morvek), field("at", &B::at),
        field("device", &B::device), field("settings", &B::settings).as<LaterWins>(), field("scenes", &B::scenes));
    return d;
}

Checked validate(const Marks& v);
Checked validate(const HubList& v);
Checked validate(const SyncedSettings& v);
Checked validate(const BenchReport& v);

}  // namespace wire::cloud
