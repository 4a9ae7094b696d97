// Save records of the cloud service: the header that frames a packed save,
// the account's list and the answer to an upload.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/record/record.hpp"
#include "services/wire/error.hpp"

namespace wire::cloud {

enum class SaveKind : std::uint8_t { Manual, Quick, Session };

inline constexpr std::uint64_t MAX_SAVE_BYTES = 8388608;

struct SaveMeta {
    std::uint32_t schema = 1;
    std::string game;
    std::string map;
    SaveKind kind = SaveKind::Manual;
    std::string device_id;  // 32 hex or empty
    std::string device;
    std::string name;
    std::uint64_t saved_at = 0;
    std::string morvek;
    std::uint64_t size = 0;
    std::string sha256;
    std::string raw_sha256;  // 64 hex or empty
    bool pinned = false;
    bool operator==(const SaveMeta&) const = default;
};

struct SaveEntry {
    std::string id;
    SaveMeta meta;
    bool operator==(const SaveEntry&) const = default;
};

struct SaveList {
    std::vector<SaveEntry> saves;
    std::uint64_t quota_bytes = 0;
    std::uint64_t used_bytes = 0;
    bool operator==(const SaveList&) const = default;
};

struct SavePut {
    std::string id;
    std::uint64_t used_bytes = 0;
    bool operator==(const SavePut&) const = default;
};

inline const auto& describe(record::Of<SaveKind>) {
    static const auto d = record::enum_names<SaveKind>("SaveKind", {"manual", "quick", "session"});
    return d;
}
inline const auto& describe(record::Of<SaveMeta>) {
    using record::field;
    using M = SaveMeta;
    static const auto d = record::fields<M>(
        "SaveMeta", field("schema", &M::schema), field("game", &M::game), field("map", &M::map),
        field("kind", &M::kind), field("device_id", &M::device_id), field("device", &M::device),
        field("name", &M::name), field("saved_at", &M::saved_at), field("morvek", &M::morvek), field("size", &M::size),
        field("sha256", &M::sha256), field("raw_sha256", &M::raw_sha256), field("pinned", &M::pinned));
    return d;
}
inline const auto& describe(record::Of<SaveEntry>) {
    using record::field;
    static const auto d =
        record::fields<SaveEntry>("SaveEntry", field("id", &SaveEntry::id), field("meta", &SaveEntry::meta));
    return d;
}
inline const auto& describe(record::Of<SaveList>) {
    using record::field;
    static const auto d = record::fields<SaveList>("SaveList", field("saves", &SaveList::saves),
                                                   field("quota_bytes", &SaveList::quota_bytes),
                                                   field("used_bytes", &SaveList::used_bytes));
    return d;
}
inline const auto& describe(record::Of<SavePut>) {
    using record::field;
    static const auto d =
        record::fields<SavePut>("SavePut", field("id", &SavePut::id), field("used_bytes", &SavePut::used_bytes));
    return d;
}

Checked validate(const SaveMeta& v);
Checked validate(const SaveList& v);
Checked validate(const SavePut& v);

}  // namespace wire::cloud
