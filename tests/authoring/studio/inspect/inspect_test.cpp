// The Inspector's field model on a map text: what the fields hold, and each
// typed text through set and the workspace's edit of the text, read back by
// Python's tomllib with exactly the one key changed.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "authoring/studio/edit/map_edit.hpp"
#include "authoring/studio/inspect/inspect.hpp"
#include "support/authoring/studio/inspect_map.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace inspect = studio::inspect;
using studio::edit::Kind;
using studio::edit::Locator;

const std::string MAP(inspect_fixture::MAP);

const Locator MILL{"maps/m/map.toml", Kind::Building, std::string("mill"), 0};
const Locator POINT{"maps/m/map.toml", Kind::Point, std::string("p"), 0};
const Locator OBJECT{"maps/m/map.toml", Kind::Object, std::nullopt, 0};
const Locator HERO{"maps/m/map.toml", Kind::Hero, std::nullopt, 0};

// The fields as a first reading gives them.
std::vector<inspect::Field> fields_of(std::string_view text, const Locator& at) {
    return inspect::FieldsCache{}.fields(text, at);
}

std::optional<std::string> value_of(const std::string& text, const Locator& at, std::string_view key) {
    for (const inspect::Field& f : fields_of(text, at))
        if (f.key == key) return f.value;
    return std::nullopt;
}

// The keys of every table of the text that differ from the original, as
// Python's tomllib reads both: "" when the text does not read.
std::string changed_keys(const std::string& before, const std::string& after) {
    morvek_test::TempDir dir{"inspect"};
    std::ofstream(dir.path() / "a.toml") << before;
    std::ofstream(dir.path() / "b.toml") << after;
    const std::string cmd =
        "python3 -c \"import tomllib,sys\n"
        "a=tomllib.load(open(sys.argv[1],'rb'));b=tomllib.load(open(sys.argv[2],'rb'))\n"
        "def flat(d,p=''):\n"
        " o={}\n"
        " for k,v in d.items():\n"
        "  if isinstance(v,dict): o.update(flat(v,p+k+'.'))\n"
        "  elif isinstance(v,list) and v and isinstance(v[0],dict):\n"
        "   for i,t in enumerate(v): o.update(flat(t,p+k+str(i)+'.'))\n"
        "  else: o[p+k]=repr(v)\n"
        " return o\n"
        "fa,fb=flat(a),flat(b)\n"
        "print(','.join(sorted(k+'='+fb.get(k,'-') for k in set(fa)|set(fb) if fa.get(k)!=fb.get(k))))\" " +
        (dir.path() / "a.toml").string() + " " + (dir.path() / "b.toml").string() + " 2>&1";
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[512];
        while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        ::pclose(p);
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

TEST(StudioInspect, FieldsShowWhatTheTableHolds) {
    EXPECT_EQ(value_of(MAP, MILL, "income"), std::optional<std::string>("5"));
    EXPECT_EQ(value_of(MAP, MILL, "type"), std::optional<std::string>("mill")) << "a string without its quotes";
    EXPECT_EQ(value_of(MAP, MILL, "gold_max"), std::nullopt);
    EXPECT_EQ(value_of(MAP, HERO, "classes"), std::optional<std::string>("[\"knight\"]"));
    std::vector<std::string_view> keys;
    for (const auto& f : fields_of("not toml [", MILL)) {
        keys.push_back(f.key);
        EXPECT_FALSE(f.value) << f.key;
    }
    EXPECT_EQ(keys, (std::vector<std::string_view>{"id", "type", "name", "description", "cell", "size", "faction",
                                                   "income", "gold_max", "garrison", "recruit"}));
    EXPECT_EQ(inspect::ty_of("sprite"), inspect::Type::Whole) << "a sprite is a number in the map file";
    EXPECT_EQ(inspect::ty_of("classes"), inspect::Type::TomlValue);
    EXPECT_EQ(inspect::known(Kind::Army, "income").error(), "[[army]] has no key `income`");
    EXPECT_EQ(inspect::label_of("gold_max"), "Max gold");
    EXPECT_EQ(inspect::label_of("zz"), "zz");
}

TEST(StudioInspect, TypedTextsBecomeOneKeysEditOrAClearRefusal) {
    struct Case {
        Locator at;
        std::string key, typed;
        std::string want;  // the changed key and its new value as tomllib reads it, or the error
    };
    const Case cases[] = {
        {HERO, "gold", " 12 ", "hero.gold=12"},
        {HERO, "gold", "12a", "`gold` takes a whole number, not \"12a\""},
        {HERO, "gold", "-0", "hero.gold=0"},
        {MILL, "cell", "[3, 4]", "building0.cell=[3, 4]"},
        {MILL, "cell", "3,4", "building0.cell=[3, 4]"},
        {MILL, "cell", "3", "`cell` takes x, y, not \"3\""},
        {MILL, "cell", "3,4,5", "`cell` takes x, y, not \"3,4,5\""},
        {MILL, "name", " Old Mill ", "building0.name=' Old Mill '"},
        {MILL, "name", "say \"hi\"\n[x]\\", "building0.name='say \"hi\"\\n[x]\\\\'"},
        {POINT, "active", "true", "point0.active=True"},
        {POINT, "active", "yes", "`active` takes true or false, not \"yes\""},
        {OBJECT, "sprite", "12", "object0.sprite=12"},
        {HERO, "troops", "[{ unit = \"a\", count = 2 }]", "hero.troops0.count=2,hero.troops0.unit='a'"},
        {HERO, "troops", "1 2", "`troops`: "},
        {HERO, "troops", "9223372036854775808", "`troops`: "},  // not TOML, though a writer would take it
        {MILL, "income", "7", "building0.income=7"},
    };
    for (const Case& c : cases) {
        auto edit = inspect::set(c.at, c.key, c.typed);
        if (!edit) {
            EXPECT_EQ(edit.error().rfind(c.want, 0), 0u) << edit.error() << " for " << c.key << " " << c.typed;
            continue;
        }
        auto text = studio::edit::apply_to_text(MAP, edit.value());
        ASSERT_TRUE(text) << text.error();
        EXPECT_EQ(changed_keys(MAP, text.value()), c.want) << c.key << " " << c.typed << "\n" << text.value();
    }
    // Reset takes the key out: the income is the base one again.
    auto reset = studio::edit::apply_to_text(MAP, inspect::reset(MILL, "income").value());
    ASSERT_TRUE(reset);
    EXPECT_EQ(changed_keys(MAP, reset.value()), "building0.income=-");
    EXPECT_EQ(value_of(reset.value(), MILL, "income"), std::nullopt);
}

// A list typed over a list keeps the file's form of it: one written on
// several lines gets its new items a line each, one on one line stays so.
TEST(StudioInspect, ATypedListKeepsTheLinesOfTheListItReplaces) {
    const std::string head = "[[building]]\nid = \"mill\"\ncell = [4, 4]\n";
    struct Case {
        std::string key, before, typed, after;
    };
    const Case cases[] = {
        {"garrison", "garrison = [\n  { unit = \"a\", count = 1 },  # the old guard\n]\n",
         "[{ unit = \"b\", count = 3 },{unit=\"c\",count=1}]",
         "garrison = [\n    { unit = \"b\", count = 3 },\n    {unit=\"c\",count=1},\n]\n"},
        {"recruit", "recruit = [\"a\", \"b\"]  # kept\n", "[ \"c\" ,\"d\" ]", "recruit = [\"c\", \"d\"]  # kept\n"},
        {"recruit", "recruit = [\n    \"a\",\n]\n", "[]", "recruit = []\n"},
    };
    for (const Case& c : cases) {
        auto edit = inspect::set(MILL, c.key, c.typed);
        ASSERT_TRUE(edit) << edit.error();
        auto text = studio::edit::apply_to_text(head + c.before, edit.value());
        ASSERT_TRUE(text) << text.error();
        EXPECT_EQ(text.value(), head + c.after) << c.typed;
    }
}

}  // namespace

namespace {

TEST(StudioInspect, TheCacheAnswersWhatReadingAfreshGives) {
    // A row of frames as the Inspector asks: the same text twice, an edit,
    // another object, a text that does not read, and the first text again.
    std::string edited = MAP;
    edited.replace(edited.find("income = 5"), 10, "income = 7");
    const std::pair<std::string, Locator> frames[] = {
        {MAP, MILL}, {MAP, MILL}, {edited, MILL}, {edited, POINT}, {"not toml [", POINT}, {MAP, POINT}, {MAP, MILL},
    };
    inspect::FieldsCache cache;
    for (size_t i = 0; i < std::size(frames); ++i) {
        const auto& [text, at] = frames[i];
        EXPECT_EQ(cache.fields(text, at), fields_of(text, at)) << "frame " << i;
    }
    EXPECT_EQ(value_of(edited, MILL, "income"), std::optional<std::string>("7"));
}

}  // namespace
