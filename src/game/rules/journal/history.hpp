// The quest journal of one play-through: quests taken and done, rumours and
// messages, each under the chapter (map) in force when it was written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/record/record.hpp"

namespace rules::journal {

enum class EntryKind : std::uint8_t { Quest, Completed, Rumour, Message };

struct Entry {
    EntryKind kind = EntryKind::Quest;
    std::uint16_t event = 0;           // map event number (from 1); 0 for a story entry
    std::optional<std::string> story;  // story quest or dialog id
    std::uint32_t chapter = 0;
    std::uint64_t minutes = 0;
    std::string title;  // a map event's display title, or a story text key
    std::string text;   // a map event's message text, or a story text key
    bool operator==(const Entry&) const = default;
};

struct History {
    std::vector<Entry> entries;  // oldest first
    std::uint32_t chapter = 0;   // the current chapter, 0 on the first map
    std::vector<std::string> titles;

    // Appends unless an entry of the same minute equals it in every field.
    void push(Entry e);
    void record(EntryKind kind, std::uint16_t event, std::uint64_t minutes, std::string title, std::string text);
    // Rewrites the newest story quest of that id in place, or appends one.
    void story_quest(std::string_view id, std::uint64_t minutes, std::string title, std::string text);
    // Moves the newest story quest of that id to the end as done.
    bool story_quest_done(std::string_view id, std::uint64_t minutes);
    // Appends a story message unless the text is blank.
    void story_message(std::string_view id, std::uint64_t minutes, std::string title, std::string text);
    void name_chapter(std::string_view name);
    // The chapter's title, else "Chapter {n}" (n from 1), translated.
    std::string chapter_heading(std::uint32_t chapter) const;

    bool operator==(const History&) const = default;
};

template <class = void>
const auto& describe(record::Of<EntryKind>) {
    static const auto d = record::enum_names<EntryKind>("EntryKind", {"Quest", "Completed", "Rumour", "Message"});
    return d;
}
template <class = void>
const auto& describe(record::Of<Entry>) {
    using record::field;
    static const auto d = record::fields<Entry>("Entry", field("kind", &Entry::kind), field("event", &Entry::event),
                                                field("story", &Entry::story).skip_if(record::when_none),
                                                field("chapter", &Entry::chapter), field("minutes", &Entry::minutes),
                                                field("title", &Entry::title), field("text", &Entry::text));
    return d;
}
template <class = void>
const auto& describe(record::Of<History>) {
    using record::field;
    static const auto d = record::fields<History>("History", field("entries", &History::entries),
                                                  field("chapter", &History::chapter).or_default(),
                                                  field("titles", &History::titles).or_default());
    return d;
}

}  // namespace rules::journal
