// "marks.json" in the save folder: the best run mark per won map. Every
// operation reads the file whole and writes it whole; nothing is cached.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/record/record.hpp"
#include "game/rules/marks/mark.hpp"

namespace rules::marks {

struct Record {
    RunMark mark;
    std::string date;  // "YYYY-MM-DD", UTC
    bool operator==(const Record&) const = default;
};

// Bounds on what a peer may store, so a bad cloud copy cannot swell the file.
inline constexpr std::size_t MAX_KEY_BYTES = 1024;
inline constexpr std::size_t MAX_RECORDS = 100000;

struct Records {
    std::map<std::string, Record> maps;  // by key bytes

    // The save folder's "marks.json"; none without a save folder.
    static std::optional<std::filesystem::path> path();
    // The file's records; empty on any failure.
    static Records load();
    // Every mark regraded; empty when the text does not read as a whole.
    static Records from_json(std::string_view text);
    std::string to_json() const;
    // Writes the file through a temporary sibling; an unreadable file there
    // is first moved aside to "marks.json.bad". Failures are logged.
    void save() const;

    // By the name lower-cased, with no other folding.
    const Record* get(std::string_view name) const;
    // The worst record of the maps (first among equals); none when a map has
    // no record or the list is empty.
    const Record* campaign(std::span<const std::string> names) const;
    // Stores under the key as given (the cloud's records). Refuses (false)
    // an over-long key, or a new key once MAX_RECORDS are held.
    bool put_key(std::string key, Record record);
    // Keeps the better mark under the lower-cased name; whether it stored.
    bool record_victory(std::string_view name, const RunMark& mark, std::string date);

    bool operator==(const Records&) const = default;
};

// Under the file's one lock: loads, lets change work on the records, saves
// when it returns true. Everyone who changes the file goes through it (the
// frame loop's victories and the cloud store), so no change is lost between
// two writers.
void update_file(const std::function<bool(Records&)>& change);

// Records a won map with today's date; writes only when the mark improved.
void record_victory(std::string_view name, const RunMark& mark);

template <class = void>
const auto& describe(record::Of<Record>) {
    static const auto d =
        record::fields<Record>("Record", record::field("mark", &Record::mark), record::field("date", &Record::date));
    return d;
}
template <class = void>
const auto& describe(record::Of<Records>) {
    static const auto d = record::fields<Records>("Records", record::field("maps", &Records::maps).or_default());
    return d;
}

}  // namespace rules::marks
