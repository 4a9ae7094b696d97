// Catalog records read strictly and written back in field order; the
// checks, one row per rule with its message; the queries.
#include "services/hub/catalog.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/search/unicode.hpp"

namespace {

const std::string D(64, 'a');

// One entry with one file, the fields given as JSON fragments.
std::string entry(const std::string& id, const std::string& kind, const std::string& file,
                  const std::string& more = "") {
    return R"({"id":")" + id + R"(","kind":")" + kind + R"(","title":{"ru":"Т"},"author":"a","version":"1","files":[)" +
           file + "]" + more + "}";
}
std::string file(const std::string& name, const std::string& more = "") {
    return R"({"path":"maps/x","name":")" + name + R"(","size":1,"sha256":")" + D + "\"" + more + "}";
}
std::string catalog(const std::string& entries, const std::string& more = "") {
    return R"({"format":1,"entries":[)" + entries + "]" + more + "}";
}

TEST(HubCatalog, RecordsReadWithDefaultsAndRefuseWhatTheyMust) {
    auto only_format = hub::Catalog::parse(R"({"format":1})");
    ASSERT_TRUE(only_format) << only_format.error();
    EXPECT_TRUE(only_format->entries.empty());
    EXPECT_FALSE(only_format->game || only_format->ad || only_format->holiday);

    auto c = hub::Catalog::parse(catalog(entry("a", "map", file("a.qmm"), R"(,"zz":{"deep":[1]})")));
    ASSERT_TRUE(c) << c.error();
    EXPECT_EQ(c->entries[0].status, hub::Status::Unknown);
    EXPECT_EQ(c->entries[0].title.en, "");

    const struct {
        std::string text;
        std::string says;
    } bad[] = {
        {"{}", "format"},
        {R"([1])", "index.json: "},
        {catalog(entry("a", "Mod", file("a"))), "Mod"},
        {R"({"format":1,"format":1})", "format"},
        {catalog(R"({"id":"a","kind":"map","title":{"en":"x"},"author":"a","version":"1","files":[]})"), "ru"},
        {catalog(R"({"id":"a","kind":"map","title":{"ru":"x"},"author":"a","files":[]})"), "version"},
        {catalog(entry("a", "map", R"({"path":"x","name":"x","size":-1,"sha256":"a"})")), "line 1"},
    };
    for (const auto& b : bad) {
        auto r = hub::Catalog::parse(b.text);
        ASSERT_FALSE(r) << b.text;
        EXPECT_TRUE(r.error().starts_with("index.json: ")) << r.error();
        EXPECT_NE(r.error().find(b.says), std::string::npos) << r.error();
    }
}

TEST(HubCatalog, WritesFieldsInOrderLeavingOutWhatIsAbsent) {
    hub::FileRef f;
    f.path = "p", f.name = "n", f.size = 3, f.sha256 = "d";
    EXPECT_EQ(record::to_text(f), R"({"path":"p","name":"n","size":3,"sha256":"d"})");
    f.archive = true;
    f.mirrors = {"https://m/a"};
    EXPECT_EQ(record::to_text(f),
              R"({"path":"p","name":"n","size":3,"sha256":"d","archive":true,"mirrors":["https://m/a"]})");
    hub::HolidayRef h;
    h.id = "x", h.version = 1, h.music = "m", h.size = 1, h.sha256 = "d";
    h.sleigh.emplace();
    EXPECT_EQ(record::to_text(h), R"({"id":"x","version":1,"music":"m","size":1,"sha256":"d","sleigh":[]})");

    auto c = hub::Catalog::parse(catalog(entry("a", "map", file("a.qmm"), R"(,"unknown":1,"status":"full")")));
    ASSERT_TRUE(c);
    EXPECT_EQ(record::to_text(c->entries[0]),
              R"({"id":"a","kind":"map","title":{"ru":"Т","en":""},"author":"a","version":"1",)"
              R"("description":{"ru":"","en":""},"about":{"ru":"","en":""},"languages":[],"machine_translated":false,)"
              R"("requires":[],"source_url":"","added":"","status":"full","status_note":{"ru":"","en":""},"base":"",)"
              R"("files":[{"path":"maps/x","name":"a.qmm","size":1,"sha256":")" +
                  D + R"("}]})");
}

TEST(HubCatalog, InstalledListSortsIdsAndKeepsTheLaterTwin) {
    auto list = record::read<hub::Installed>(
        R"({"entries":{"b":{"version":"1","kind":"map","files":[]},"a":{"version":"1","kind":"map","files":["x"]},)"
        R"("b":{"version":"2","kind":"mod","files":[]}}})");
    ASSERT_TRUE(list) << list.error().text();
    ASSERT_EQ(list->entries.size(), 2u);
    EXPECT_EQ(list->entries.at("b").version, "2");
    EXPECT_EQ(list->entries.begin()->first, "a");
    EXPECT_TRUE(list->has("a"));
    EXPECT_FALSE(list->has("c"));
    EXPECT_TRUE(record::read<hub::Installed>("{}"));
    // The layout Python's json.dumps(indent=2, ensure_ascii=False) gives.
    EXPECT_EQ(record::to_pretty(*list),
              "{\n  \"entries\": {\n    \"a\": {\n      \"version\": \"1\",\n      \"kind\": \"map\",\n      \"lang\": "
              "\"\",\n"
              "      \"title\": {\n        \"ru\": \"\",\n        \"en\": \"\"\n      },\n      \"requires\": [],\n"
              "      \"files\": [\n        \"x\"\n      ]\n    },\n    \"b\": {\n      \"version\": \"2\",\n"
              "      \"kind\": \"mod\",\n      \"lang\": \"\",\n      \"title\": {\n        \"ru\": \"\",\n        "
              "\"en\": \"\"\n"
              "      },\n      \"requires\": [],\n      \"files\": []\n    }\n  }\n}");
}

struct Rule {
    std::string text;
    std::string message;  // empty: accepted
};

TEST(HubCatalog, ChecksOneRowPerRule) {
    const std::string ok = file("a.qmm");
    const Rule rules[] = {
        {R"({"format":2,"entries":[]})", "index.json: format 2 is not known"},
        {catalog(entry("my_map-2", "map", ok)), ""},
        {catalog(entry("my map", "map", ok)), "index.json: bad id \"my map\""},
        {catalog(entry("карта", "map", ok)), "index.json: bad id \"карта\""},
        {catalog(entry(std::string(65, 'a'), "map", ok)), "index.json: bad id \"" + std::string(65, 'a') + "\""},
        {catalog(entry("e", "map", ok, R"(,"requires":["a b"])")), "index.json: bad id \"e\""},
        {catalog(entry("e", "map", ok, R"(,"visible_from":"2024-02-31")")), ""},
        {catalog(entry("e", "map", ok, R"(,"visible_from":"2024-2-01")")),
         "index.json: e: bad visible_from \"2024-2-01\""},
        {catalog(entry("e", "map", ok, R"(,"visible_from":"2024-13-01")")),
         "index.json: e: bad visible_from \"2024-13-01\""},
        {catalog(entry("e", "map", ok, R"(,"visible_from":"2024-00-10")")),
         "index.json: e: bad visible_from \"2024-00-10\""},
        {catalog(entry("e", "map", file("maps/a.qmm"))), "index.json: e: bad file name \"maps/a.qmm\""},
        {catalog(entry("e", "mod", file("maps/a.qmm"))), ""},
        {catalog(entry("e", "mod", file("maps//a.qmm"))), "index.json: e: bad file name \"maps//a.qmm\""},
        {catalog(entry("e", "mod", file("maps/"))), "index.json: e: bad file name \"maps/\""},
        {catalog(entry("e", "map", R"({"path":"../x","name":"a","size":1,"sha256":")" + D + "\"}")),
         "index.json: e: bad file name \"a\""},
        {catalog(entry("e", "map", R"({"path":"x","name":"a","size":1,"sha256":")" + std::string(63, 'a') + "\"}")),
         "index.json: e: a: the SHA-256 is not 64 hex digits"},
        {catalog(entry("e", "map", R"({"path":"x","name":"a","size":1,"sha256":")" + std::string(63, 'a') + "g\"}")),
         "index.json: e: a: the SHA-256 is not 64 hex digits"},
        {catalog(entry("e", "map", file("a", R"(,"archive":true,"wrapped":"rar")"))),
         "index.json: e: only a mod may be an archive"},
        {catalog(entry("e", "map", file("a", R"(,"member":"m")"))),
         "index.json: e: a: the archive's fields need \"wrapped\""},
        {catalog(entry("e", "map", file("a", R"(,"wrapped":"rar")"))),
         "index.json: e: a: the archive \"rar\" is not a zip"},
        {catalog(entry("e", "mod", file("a", R"(,"archive":true,"wrapped":"zip")"))),
         "index.json: e: a: a mod's zip is not wrapped again"},
        {catalog(entry("e", "map", file("a", R"(,"wrapped":"zip","member":"a/b")"))),
         "index.json: e: a: the file's name in the archive is not a safe file name"},
        {catalog(entry("e", "map", file("a", R"(,"wrapped":"zip","member":"m","archive_size":0)"))),
         "index.json: e: a: the archive's size is missing or too big"},
        {catalog(entry("e", "map", file("a", R"(,"wrapped":"zip","member":"m","archive_size":268435457)"))),
         "index.json: e: a: the archive's size is missing or too big"},
        {catalog(entry("e", "map", file("a", R"(,"wrapped":"zip","member":"m","archive_size":268435456)"))),
         "index.json: e: a: the archive's SHA-256 is not 64 hex digits"},
        {catalog(entry(
             "e", "map",
             file("a", R"(,"wrapped":"zip","member":"m","archive_size":268435456,"archive_sha256":")" + D + "\""))),
         ""},
        {catalog(entry("e", "map", ok, R"(,"preview":{"path":"/x","name":"p","size":1,"sha256":")" + D + "\"}")),
         "index.json: e: bad preview path"},
        {catalog(entry("e", "map", ok, R"(,"picture":{"path":"x","name":"p","size":1,"sha256":"x"})")),
         "index.json: e: the picture's SHA-256 is not 64 hex digits"},
        {catalog("", R"(,"game":{"url":"https://g/x","size":1,"sha256":")" + D + R"(","name":"a/b"})"),
         "index.json: game: bad file name \"a/b\""},
        {catalog("", R"(,"game":{"url":"http://g/x","size":1,"sha256":")" + D + R"(","name":"g"})"),
         "index.json: game: the address must be https"},
        {catalog("", R"(,"game":{"url":"ftp://g/x","size":1,"sha256":")" + D + R"(","name":"g"})"),
         "index.json: game: bad address \"ftp://g/x\""},
        {catalog("", R"(,"game":{"url":"https://g/x","size":1,"sha256":"x","name":"g"})"),
         "index.json: game: the SHA-256 is not 64 hex digits"},
        {catalog("", R"(,"game":{"url":"https://g/x","size":268435457,"sha256":")" + D + R"(","name":"g"})"),
         "index.json: game: bad size 268435457"},
        {catalog("", R"(,"ad":{"id":"a b","version":1,"image":"i","size":1,"sha256":")" + D +
                         R"(","url":"https://a","caption_ru":"","caption_en":""})"),
         "index.json: ad: bad id \"a b\""},
        {catalog("", R"(,"ad":{"id":"a","version":1,"image":"http://i/x","size":1,"sha256":")" + D +
                         R"(","url":"https://a","caption_ru":"","caption_en":""})"),
         "index.json: ad: bad picture address \"http://i/x\""},
        {catalog("", R"(,"ad":{"id":"a","version":1,"image":"i","size":2097153,"sha256":")" + D +
                         R"(","url":"https://a","caption_ru":"","caption_en":""})"),
         "index.json: ad: bad size 2097153"},
        {catalog("", R"(,"ad":{"id":"a","version":1,"image":"i","size":1,"sha256":")" + D +
                         R"(","url":"https://a","caption_ru":"","caption_en":""})"),
         ""},
        {catalog("", R"(,"ad":{"id":"a","version":1,"image":"i","size":1,"sha256":")" + D +
                         R"(","url":"https://","caption_ru":"","caption_en":""})"),
         "index.json: ad: bad link \"https://\""},
        {catalog("", R"(,"ad":{"id":"a","version":1,"image":"i","size":1,"sha256":")" + D +
                         R"(","url":"https://a b","caption_ru":"","caption_en":""})"),
         "index.json: ad: bad link \"https://a b\""},
        {catalog("", R"(,"ad":{"id":"a","version":1,"image":"i","size":1,"sha256":")" + D +
                         R"(","url":"https://a\nb","caption_ru":"","caption_en":""})"),
         "index.json: ad: bad link \"https://a\\nb\""},
        {catalog("", R"(,"ad":{"id":"a","version":1,"image":"i","size":1,"sha256":")" + D +
                         R"(","url":"https://a","caption_ru":")" + std::string(201, 'x') + R"(","caption_en":""})"),
         "index.json: ad: bad caption_ru"},
        {catalog(entry("m", "map", ok),
                 R"(,"holiday":{"id":"h","version":1,"music":"m","size":1,"sha256":")" + D + R"(","mod":"m"})"),
         "index.json: holiday: mod \"m\" is not a mod of the hub"},
        {catalog("", R"(,"holiday":{"id":"h","version":1,"music":"m","size":16777217,"sha256":")" + D + R"("})"),
         "index.json: holiday: bad size 16777217"},
        {catalog("", R"(,"holiday":{"id":"h","version":1,"music":"m","size":1,"sha256":")" + D +
                         R"(","sleigh":[{"name":"frame-4.png","path":"s","size":1,"sha256":")" + D + R"("}]})"),
         "index.json: holiday: sleigh: \"frame-4.png\" is not one of its names"},
        {catalog("", R"(,"holiday":{"id":"h","version":1,"music":"m","size":1,"sha256":")" + D +
                         R"(","sleigh":[{"name":"frame-0.png","path":"s","size":1,"sha256":")" + D +
                         R"("},{"name":"frame-0.png","path":"s","size":1,"sha256":")" + D + R"("}]})"),
         "index.json: holiday: sleigh: \"frame-0.png\" is named twice"},
        {catalog("", R"(,"holiday":{"id":"h","version":1,"music":"m","size":1,"sha256":")" + D +
                         R"(","hover":{"name":"hover.ogg","path":"s","size":4194305,"sha256":")" + D + R"("}})"),
         "index.json: holiday: hover: bad size 4194305"},
    };
    for (const Rule& r : rules) {
        auto c = hub::Catalog::parse(r.text);
        if (r.message.empty()) EXPECT_TRUE(c) << r.text << "\n" << c.error();
        else {
            ASSERT_FALSE(c) << r.text;
            EXPECT_EQ(c.error(), r.message);
        }
    }
}

TEST(HubCatalog, AcceptedCatalogsAreNormalized) {
    const std::string upper(64, 'A');
    auto c = hub::Catalog::parse(catalog(
        entry("e", "map",
              R"({"path":"https://h/a","name":"a","size":1,"sha256":")" + upper +
                  R"(","mirrors":["https://m/a","https://m/a","http://m/a","https://h/a"]})"),
        R"(,"game":{"url":"https://g/x","mirrors":["https://g/x","https://g/x","http://p/x"],"size":1,"sha256":")" + D +
            R"(","name":"g"})"));
    ASSERT_TRUE(c) << c.error();
    EXPECT_EQ(c->entries[0].files[0].sha256, std::string(64, 'a'));
    EXPECT_EQ(c->entries[0].files[0].mirrors, std::vector<std::string>{"https://m/a"});
    EXPECT_EQ(c->game->mirrors, (std::vector<std::string>{"https://g/x", "https://g/x"}));
}

TEST(HubCatalog, Queries) {
    const hub::Entry plain =
        *record::read<hub::Entry>(R"({"id":"p","kind":"map","title":{"ru":""},"author":"","version":"","files":[]})");
    hub::Entry e = plain;
    e.visible_from = "2025-01-01";
    EXPECT_FALSE(e.visible_on({2024, 12, 31}));
    EXPECT_TRUE(e.visible_on({2025, 1, 1}));
    EXPECT_TRUE(plain.visible_on({1, 1, 1}));

    const auto named = [](std::string name, std::optional<std::string> lang) {
        hub::FileRef f;
        f.name = std::move(name), f.lang = std::move(lang);
        return f;
    };
    e.files = {named("A.QmM", "ru"), named("b.qmm", {}), named("c.txt", "ru"), named("qmm", {}), named("d.qmm", "de")};
    const auto en = e.files_for("en");
    ASSERT_EQ(en.size(), 4u);
    EXPECT_EQ(en[0]->name, "A.QmM");
    EXPECT_EQ(e.files_for("de").size(), 3u);
    EXPECT_EQ(e.map_count(), 2u);

    EXPECT_EQ((hub::Text{"р", "   "}.get(true)), "р");
    EXPECT_EQ((hub::Text{"р", "e"}.get(true)), "e");
    EXPECT_EQ((hub::Text{"р", "e"}.get(false)), "р");

    const auto rated = [&](std::uint32_t up, std::uint32_t down) {
        hub::Entry x = plain;
        x.rating = hub::Rating{up, down};
        return x;
    };
    const auto titled = [&](std::string t) {
        hub::Entry x = plain;
        x.title.ru = std::move(t);
        return x;
    };
    // The screen hands in the titles as its search lowered them.
    const auto by_rating = [](const hub::Entry& a, const hub::Entry& b) {
        return hub::by_rating(a, b, search::unicode::lower(a.title.ru), search::unicode::lower(b.title.ru));
    };
    EXPECT_EQ(by_rating(rated(0, 5), plain), std::weak_ordering::less);
    EXPECT_EQ(by_rating(rated(10, 2), rated(9, 1)), std::weak_ordering::less);
    EXPECT_EQ(by_rating(titled("Бета"), titled("альфа")), std::weak_ordering::greater);
    EXPECT_EQ(by_rating(titled("Альфа"), titled("альфа")), std::weak_ordering::equivalent);

    hub::Catalog c;
    c.entries = {e, plain};
    c.entries[0].id = c.entries[1].id = "x";
    EXPECT_EQ(c.entry("x"), &c.entries[0]);
    EXPECT_EQ(hub::Catalog::listed_on(c, {2024, 1, 1}).entries.size(), 1u);
}

}  // namespace
