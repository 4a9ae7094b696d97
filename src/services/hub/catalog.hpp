// The hub's records: the catalog a hub source serves (entries with their
// files, the game archive, the promotion, the holiday package), the cached
// catalog and the installed list. Plain values; every catalog the rest of
// the hub sees has passed Catalog::checked.
#pragma once

#include <compare>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "core/record/record.hpp"

namespace hub {

enum class Kind : std::uint8_t { Map, Campaign, Mod };
enum class Status : std::uint8_t { Full, Partial, Broken, Unknown };

// A calendar date as the visibility rules take it.
struct Date {
    std::int64_t year = 1970;
    unsigned month = 1;
    unsigned day = 1;
};

struct Text {
    std::string ru;
    std::string en;
    bool operator==(const Text&) const = default;
    // English when asked for and not blank, else Russian.
    const std::string& get(bool english) const;
};

struct Rating {
    std::uint32_t up = 0;
    std::uint32_t down = 0;
    bool operator==(const Rating&) const = default;
};

struct FileRef {
    std::string path;
    std::string name;
    std::optional<std::string> lang;
    std::uint64_t size = 0;
    std::string sha256;
    bool archive = false;
    std::optional<std::string> wrapped;
    std::optional<std::string> member;
    std::optional<std::uint64_t> archive_size;
    std::optional<std::string> archive_sha256;
    std::vector<std::string> mirrors;
    bool operator==(const FileRef&) const = default;
};

struct Entry {
    std::string id;
    Kind kind = Kind::Map;
    Text title;
    std::string author;
    std::string version;
    Text description;
    Text about;
    std::vector<std::string> languages;
    bool machine_translated = false;
    std::vector<std::string> requires_;
    std::string source_url;
    std::string added;
    Status status = Status::Unknown;
    Text status_note;
    std::optional<FileRef> preview;
    std::optional<FileRef> picture;
    std::string base;
    std::optional<Rating> rating;
    std::optional<std::string> visible_from;
    std::vector<FileRef> files;
    bool operator==(const Entry&) const = default;

    bool visible_on(const Date& date) const;
    // The files for a language code: those of that language (or of "ru"
    // when none has it) and those without one, in order.
    std::vector<const FileRef*> files_for(std::string_view lang) const;
    std::size_t map_count() const;
};

struct GameRef {
    std::string url;
    std::vector<std::string> mirrors;
    std::uint64_t size = 0;
    std::string sha256;
    std::string name;
    bool operator==(const GameRef&) const = default;
};

struct AdRef {
    std::string id;
    std::uint32_t version = 0;
    std::string image;
    std::uint64_t size = 0;
    std::string sha256;
    std::string url;
    std::string caption_ru;
    std::string caption_en;
    bool operator==(const AdRef&) const = default;
};

struct HolidayFile {
    std::string name;
    std::string path;
    std::uint64_t size = 0;
    std::string sha256;
    std::vector<std::string> mirrors;
    bool operator==(const HolidayFile&) const = default;
};

struct HolidayRef {
    std::string id;
    std::uint32_t version = 0;
    std::string music;
    std::uint64_t size = 0;
    std::string sha256;
    std::optional<std::string> mod;
    std::optional<HolidayFile> hover;
    std::optional<std::vector<HolidayFile>> sleigh;
    bool operator==(const HolidayRef&) const = default;
};

struct Catalog {
    std::uint32_t format = 1;
    std::vector<Entry> entries;
    std::optional<GameRef> game;
    std::optional<AdRef> ad;
    std::optional<HolidayRef> holiday;
    bool operator==(const Catalog&) const = default;

    // Read and checked; the message begins "index.json: ".
    static base::Result<Catalog, std::string> parse(std::string_view bytes);
    // Every rule applied, digests lowered and mirror lists filtered.
    static base::Result<Catalog, std::string> checked(Catalog c);
    const Entry* entry(std::string_view id) const;
    static Catalog listed_on(Catalog c, const Date& date);
};

struct InstalledEntry {
    std::string version;
    Kind kind = Kind::Map;
    std::string lang;
    Text title;
    std::vector<std::string> requires_;
    std::vector<std::string> files;
    std::vector<FileRef> sources;
    bool operator==(const InstalledEntry&) const = default;
};

struct Installed {
    std::map<std::string, InstalledEntry> entries;
    bool operator==(const Installed&) const = default;
    bool has(std::string_view id) const { return entries.find(std::string(id)) != entries.end(); }
};

struct CacheRead {
    std::string source;
    Catalog catalog;
    bool operator==(const CacheRead&) const = default;
};

// The container fields of one file ("wrapped" and what describes it); the
// message without the catalog's prefix.
base::Result<base::Unit, std::string> check_wrapped(FileRef& f);
// One holiday file under its label, with the names it may have.
base::Result<base::Unit, std::string> check_holiday_file(HolidayFile& f, std::string_view what,
                                                         std::initializer_list<std::string_view> names);

// The order the hub screen lists entries in: rated first, by net score
// and votes, then by the Russian titles in lower case (given lowered: the
// screen lowers them once for its search).
std::weak_ordering by_rating(const Entry& a, const Entry& b, std::string_view a_lower, std::string_view b_lower);

// The installed list's map: an id given twice keeps its later value.
struct LaterIdWins {
    static void write(record::Writer& w, const std::map<std::string, InstalledEntry>& v);
    static bool read(record::Reader& r, std::map<std::string, InstalledEntry>& out);
};

template <class = void>
const auto& describe(record::Of<Kind>) {
    static const auto d = record::enum_names<Kind>("Kind", {"map", "campaign", "mod"});
    return d;
}
template <class = void>
const auto& describe(record::Of<Status>) {
    static const auto d = record::enum_names<Status>("Status", {"full", "partial", "broken", "unknown"});
    return d;
}
template <class = void>
const auto& describe(record::Of<Text>) {
    using record::field;
    static const auto d =
        record::fields<Text>("Text", field("ru", &Text::ru), field("en", &Text::en).or_default()).object_only();
    return d;
}
template <class = void>
const auto& describe(record::Of<Rating>) {
    using record::field;
    static const auto d =
        record::fields<Rating>("Rating", field("up", &Rating::up), field("down", &Rating::down)).object_only();
    return d;
}
template <class = void>
const auto& describe(record::Of<FileRef>) {
    using record::field;
    using F = FileRef;
    static const auto d = record::fields<F>("FileRef", field("path", &F::path), field("name", &F::name),
                                            field("lang", &F::lang).skip_if(record::when_none), field("size", &F::size),
                                            field("sha256", &F::sha256),
                                            field("archive", &F::archive).or_default().skip_if(record::when_false),
                                            field("wrapped", &F::wrapped).skip_if(record::when_none),
                                            field("member", &F::member).skip_if(record::when_none),
                                            field("archive_size", &F::archive_size).skip_if(record::when_none),
                                            field("archive_sha256", &F::archive_sha256).skip_if(record::when_none),
                                            field("mirrors", &F::mirrors).or_default().skip_if(record::when_empty))
                              .object_only();
    return d;
}
template <class = void>
const auto& describe(record::Of<Entry>) {
    using record::field;
    using E = Entry;
    static const auto d =
        record::fields<E>("Entry", field("id", &E::id), field("kind", &E::kind), field("title", &E::title),
                          field("author", &E::author), field("version", &E::version),
                          field("description", &E::description).or_default(), field("about", &E::about).or_default(),
                          field("languages", &E::languages).or_default(),
                          field("machine_translated", &E::machine_translated).or_default(),
                          field("requires", &E::requires_).or_default(),
                          field("source_url", &E::source_url).or_default(), field("added", &E::added).or_default(),
                          field("status", &E::status).or_value(Status::Unknown),
                          field("status_note", &E::status_note).or_default(),
                          field("preview", &E::preview).skip_if(record::when_none),
                          field("picture", &E::picture).skip_if(record::when_none),
                          field("base", &E::base).or_default(), field("rating", &E::rating).skip_if(record::when_none),
                          field("visible_from", &E::visible_from).skip_if(record::when_none), field("files", &E::files))
            .object_only();
    return d;
}
template <class = void>
const auto& describe(record::Of<GameRef>) {
    using record::field;
    using G = GameRef;
    static const auto d = record::fields<G>("GameRef", field("url", &G::url),
                                            field("mirrors", &G::mirrors).or_default().skip_if(record::when_empty),
                                            field("size", &G::size), field("sha256", &G::sha256),
                                            field("name", &G::name))
                              .object_only();
    return d;
}
template <class = void>
const auto& describe(record::Of<AdRef>) {
    using record::field;
    using A = AdRef;
    static const auto d = record::fields<A>("AdRef", field("id", &A::id), field("version", &A::version),
                                            field("image", &A::image), field("size", &A::size),
                                            field("sha256", &A::sha256), field("url", &A::url),
                                            field("caption_ru", &A::caption_ru), field("caption_en", &A::caption_en))
                              .object_only();
    return d;
}
template <class = void>
const auto& describe(record::Of<HolidayFile>) {
    using record::field;
    using H = HolidayFile;
    static const auto d = record::fields<H>("HolidayFile", field("name", &H::name), field("path", &H::path),
                                            field("size", &H::size), field("sha256", &H::sha256),
                                            field("mirrors", &H::mirrors).or_default().skip_if(record::when_empty))
                              .object_only();
    return d;
}
template <class = void>
const auto& describe(record::Of<HolidayRef>) {
    using record::field;
    using H = HolidayRef;
    static const auto d = record::fields<H>("HolidayRef", field("id", &H::id), field("version", &H::version),
                                            field("music", &H::music), field("size", &H::size),
                                            field("sha256", &H::sha256),
                                            field("mod", &H::mod).skip_if(record::when_none),
                                            field("hover", &H::hover).skip_if(record::when_none),
                                            field("sleigh", &H::sleigh).skip_if(record::when_none))
                              .object_only();
    return d;
}
template <class = void>
const auto& describe(record::Of<Catalog>) {
    using record::field;
    using C = Catalog;
    static const auto d = record::fields<C>("Catalog", field("format", &C::format),
                                            field("entries", &C::entries).or_default(),
                                            field("game", &C::game).skip_if(record::when_none),
                                            field("ad", &C::ad).skip_if(record::when_none),
                                            field("holiday", &C::holiday).skip_if(record::when_none))
                              .object_only();
    return d;
}
template <class = void>
const auto& describe(record::Of<InstalledEntry>) {
    using record::field;
    using I = InstalledEntry;
    static const auto d = record::fields<I>("InstalledEntry", field("version", &I::version), field("kind", &I::kind),
                                            field("lang", &I::lang).or_default(),
                                            field("title", &I::title).or_default(),
                                            field("requires", &I::requires_).or_default(), field("files", &I::files),
                                            field("sources", &I::sources).or_default().skip_if(record::when_empty))
                              .object_only();
    return d;
}
template <class = void>
const auto& describe(record::Of<Installed>) {
    static const auto d =
        record::fields<Installed>("Installed",
                                  record::field("entries", &Installed::entries).or_default().template as<LaterIdWins>())
            .object_only();
    return d;
}
template <class = void>
const auto& describe(record::Of<CacheRead>) {
    using record::field;
    static const auto d = record::fields<CacheRead>("CacheRead", field("source", &CacheRead::source),
                                                    field("catalog", &CacheRead::catalog))
                              .object_only();
    return d;
}

}  // namespace hub
