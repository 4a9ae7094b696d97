// Trigger and dialog files built from kind words, argument words, near misses
// and extreme whole numbers chosen by the input: each record reads into a
// value or one problem at its line, whatever the key order, and reading the
// same files again gives the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "packages/pack/load/package.hpp"

namespace {

void check(bool holds) {
    if (!holds) std::abort();
}

const char* const WORDS[] = {"var",
                             "random",
                             "hero_at",
                             "army_at",
                             "has_named_unit",
                             "has_item",
                             "gold",
                             "army_alive",
                             "building_owner",
                             "has_spell",
                             "set",
                             "add",
                             "random_var",
                             "dialog",
                             "give_gold",
                             "give_item",
                             "give_unit",
                             "give_xp",
                             "spawn_army",
                             "remove_army",
                             "start_battle",
                             "teleport_hero",
                             "teleport_army",
                             "set_faction",
                             "set_relation",
                             "add_units",
                             "cast_on_army",
                             "remove_spells",
                             "remove_spell_from_book",
                             "victory",
                             "defeat",
                             "army_goal",
                             "army_speed",
                             "hero_figure",
                             "army_figure",
                             "remove_unit",
                             "travel",
                             "ending",
                             "quest",
                             "complete_quest",
                             "restore_army",
                             "value",
                             "op",
                             "at",
                             "faction",
                             "to",
                             "of",
                             "in",
                             "unit",
                             "named",
                             "spell",
                             "all",
                             "building",
                             "army",
                             "item",
                             "min",
                             "max",
                             "minutes",
                             "permanent",
                             "towards",
                             "troops",
                             "model",
                             "choice",
                             "garrison",
                             "percent",
                             "go_to",
                             "go_to_building",
                             "follow",
                             "patrol",
                             "attack",
                             "clear",
                             "next",
                             "title",
                             "text",
                             "rules",
                             "heal_army",
                             "radnom",
                             "gaurd",
                             "Var",
                             ""};
const char* const VALUES[] = {"0",
                              "-1",
                              "100",
                              "101",
                              "9223372036854775807",
                              "-9223372036854775808",
                              "9223372036854775808",
                              "18446744073709551616",
                              "2147483648",
                              "true",
                              "false",
                              "1.5",
                              "\"\"",
                              "\"guard\"",
                              "\"garrison\"",
                              "\"player\"",
                              "\"pack\"",
                              "\"named:\"",
                              "\"named:kord\"",
                              "\"qm:archer\"",
                              "\"qm:item/sword\"",
                              "\"qm:spell/fireball\"",
                              "\"other:x\"",
                              "\"lua:siege\"",
                              "\"lua:\"",
                              "\"qm\"",
                              "\"hero\"",
                              "\"default\"",
                              "\"enemy\"",
                              "\"==\"",
                              "\"=>\"",
                              "[]",
                              "[1, 2]",
                              "[1, 2, 3, 4]",
                              "[-1, 2]",
                              "[[1, 2], [3, 4]]",
                              "[[1, 2]]",
                              "[2147483647, 0, 2147483647, 1]",
                              "{ model = \"bandits\" }",
                              "{}",
                              "[\"qm:archer\", 5]"};

struct Bytes {
    const std::uint8_t* data;
    std::size_t size, at = 0;
    std::uint8_t next() { return at < size ? data[at++] : 0; }
    bool more() const { return at < size; }
};

std::string table(Bytes& in) {
    std::string t = "{ ";
    const int keys = 1 + in.next() % 4;
    for (int k = 0; k < keys; ++k) {
        const std::string key = WORDS[in.next() % (sizeof WORDS / sizeof *WORDS)];
        t += (k ? ", " : "") + (key.empty() ? std::string("\"\"") : key) + " = " +
             VALUES[in.next() % (sizeof VALUES / sizeof *VALUES)];
    }
    return t + " }";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in{data, size};
    std::string triggers, dialogs;
    while (in.more()) {
        triggers += "[[trigger]]\nid = \"t\"\nwhen = { event = \"day_start\" }\nif = [" + table(in) + "]\nthen = [" +
                    table(in) + "]\n";
        dialogs +=
            "[[dialog]]\nid = \"d\"\ntitle = \"\"\ntext = \"\"\n[[dialog.choice]]\nid = \"c\"\ntext = \"\"\n"
            "then = [" +
            table(in) + "]\n";
    }
    auto read = [&] {
        pack::files::Files f;
        f.insert("triggers/t.toml", triggers);
        f.insert("dialogs/d.toml", dialogs);
        return pack::load::Package::parse(std::move(f));
    };
    auto [pkg, report] = read();
    // A record's problem always says how to mend it; only the kind problems
    // of conditions and actions carry codes here.
    for (const auto& d : report.diagnostics) {
        check(!d.message.empty());
        if (d.code) check((*d.code == "T002" || *d.code == "T003") && d.hint && !d.hint->empty());
    }
    auto [again, report2] = read();
    check(report == report2);
    check(pkg.triggers.size() == again.triggers.size() && pkg.dialogs.size() == again.dialogs.size());
    return 0;
}
