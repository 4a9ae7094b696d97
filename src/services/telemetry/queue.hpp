// The outgoing queue: one file per item in the "queue" folder, named by its
// sequence number, a compact JSON header line and the body after it. One
// byte limit: the oldest items go when a new one would pass it. Not locked
// itself: the Hub's queue lock guards every call.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/base/result.hpp"
#include "core/record/record.hpp"

namespace telemetry::queue {

enum class Class : std::uint8_t { Always, Consent };

struct Meta {
    std::uint64_t seq = 0;
    std::string path;
    Class klass = Class::Always;
    std::optional<record::Value> header;
    std::optional<std::string> token;
    std::optional<std::string> after;
    std::uint32_t tries = 0;
    std::uint64_t not_before = 0;
    bool operator==(const Meta&) const = default;
};

inline const auto& describe(record::Of<Class>) {
    static const auto d = record::enum_names<Class>("Class", {"always", "consent"});
    return d;
}
inline const auto& describe(record::Of<Meta>) {
    using record::field;
    static const auto d = record::fields<Meta>("Meta", field("seq", &Meta::seq).or_default(),
                                               field("path", &Meta::path), field("class", &Meta::klass),
                                               field("header", &Meta::header).skip_if(record::when_none),
                                               field("token", &Meta::token).skip_if(record::when_none),
                                               field("after", &Meta::after).skip_if(record::when_none),
                                               field("tries", &Meta::tries).or_default(),
                                               field("not_before", &Meta::not_before).or_default())
                              .object_only();
    return d;
}

// The analytics paths; an item for any other path is never kept or sent.
bool known_path(std::string_view path);

struct PushError {
    struct TooBig {
        std::uint64_t len = 0, cap = 0;
        bool operator==(const TooBig&) const = default;
    };
    struct Io {
        std::string text;
        bool operator==(const Io&) const = default;
    };
    std::variant<TooBig, Io> what;
    bool operator==(const PushError&) const = default;
    // "TooBig { len: 5, cap: 4 }" or "Io(\"...\")".
    std::string debug() const;
};

struct Item {
    Meta meta;
    std::uint64_t size = 0;  // of the file: header line, newline, body
};

// The header line of an item, its newline and the body, in one text.
std::string item_text(const Meta& meta, std::string_view body);
// The header of an item file's text and where the body starts; none for a
// damaged item (no newline, an unreadable header, a path not ours).
std::optional<std::pair<Meta, std::size_t>> parse_item(std::string_view text);

class Queue {
public:
    static base::Result<Queue, std::string> open(const std::filesystem::path& folder, std::uint64_t limit);

    base::Result<std::uint64_t, PushError> push(Meta meta, std::string_view body);
    base::Result<std::string, std::string> body(std::uint64_t seq) const;
    void remove(std::uint64_t seq);
    base::Status<std::string> reschedule(std::uint64_t seq, std::uint32_t tries, std::uint64_t not_before);
    void purge_consent();
    void purge_all();

    const std::deque<Item>& items() const { return items_; }
    const std::filesystem::path& folder() const { return folder_; }
    std::uint64_t limit() const { return limit_; }

    static std::string file_name(std::uint64_t seq);

private:
    std::filesystem::path folder_;
    std::deque<Item> items_;
    std::uint64_t limit_ = 0;
    std::uint64_t next_ = 1;
};

}  // namespace telemetry::queue
