// The model behind the story forms: what arguments every moment, condition
// and action takes, the picklists of one map, new rows, row checks by the
// package's own trigger readers, and drafts of one trigger or dialog read
// from a file's current text. Pure functions of their arguments.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "authoring/studio/doc/doc_edit.hpp"
#include "core/base/result.hpp"
#include "core/toml/document.hpp"
#include "core/toml/edit.hpp"
#include "packages/pack/load/package.hpp"
#include "packages/pack/triggers/triggers.hpp"

namespace studio::story {

// A story row: a built inline table whose keys keep their order.
using Row = toml_doc::edit::Value;

enum class Section : std::uint8_t { When, If, Then };

// The kinds of argument value, in the vocabulary file's order.
enum class ArgTag : std::uint8_t {
    Int,
    Flag,
    FixedTrue,
    Cell,
    Area,
    Patrol,
    Var,
    VarValue,
    Army,
    Building,
    Dialog,
    Choice,
    Item,
    Unit,
    Troops,
    Spell,
    Map,
    Named,
    Faction,
    Side,
    Op,
    Model,
    ArmyOrBuilding,
    OfKind,
    Holder,
    HolderOrGarrison,
    HeroFigure,
    HeroOrArmy,
    Text,
    TextKey,
    NewArmy,
};
inline constexpr std::size_t ARG_TAGS = 31;

// Only Int carries its bounds, both inclusive.
struct ArgKind {
    ArgTag tag = ArgTag::Text;
    std::int64_t min = 0, max = 0;
    bool operator==(const ArgKind&) const = default;
};

struct ArgSpec {
    std::string key;
    ArgKind kind;
    std::optional<std::string> group;  // alternatives of which a row gives one
    bool optional = false;             // for a group: the whole group
    bool operator==(const ArgSpec&) const = default;
};

struct KindSpec {
    std::string key;
    std::optional<ArgKind> main;  // none for every moment
    std::vector<ArgSpec> args;
    std::string label;  // English; the forms translate it
    bool operator==(const KindSpec&) const = default;
};

// The vocabulary as compiled in: 14 moments, 10 conditions, 31 actions,
// the argument labels in file order, and the names of the argument kinds.
struct Vocabulary {
    std::vector<KindSpec> when, if_, then;
    std::vector<std::pair<std::string, std::string>> arg_labels;
    std::vector<std::string> kind_names;

    const std::vector<KindSpec>& of(Section s) const;
};
const Vocabulary& vocabulary();
// The vocabulary read from a text of the data file's form.
base::Result<Vocabulary, std::string> read_vocabulary(std::string_view text);

const KindSpec* spec(Section section, std::string_view key);
std::optional<std::string> kind_key(Section section, const Row& row);

// The value under a key of a row, or none.
const Row* row_find(const Row& row, std::string_view key);
// A string value's text, or none.
std::optional<std::string> text_of(const Row& value);

struct Options {
    std::vector<std::pair<std::string, bool>> vars;  // name, whole number
    std::vector<std::string> armies, buildings, maps, dialogs;
    std::vector<std::pair<std::string, std::vector<std::string>>> choices;
    std::vector<std::string> items, units, spells, named;

    static Options of(const pack::load::Package& package, std::string_view map);
    std::vector<std::string> choices_of(std::string_view dialog) const;
    std::optional<bool> var_is_int(std::string_view name) const;
};

Row default_value(ArgKind kind, std::string_view key, const Options& options, const std::optional<std::string>& dialog);
std::optional<Row> new_row(Section section, std::string_view kind, const Options& options,
                           const std::optional<std::string>& dialog);
// None when the package's reader of the section takes the row.
std::optional<pack::triggers::Problem> validate(Section section, const Row& row);

struct TriggerDraft {
    std::string id;
    std::optional<std::string> map;
    Row when;
    std::vector<Row> if_rows, then_rows;
    // The list held items that are no inline tables (rows written as tables
    // of their own, say), which the draft leaves out: a form must not write
    // the list back, or they would be lost.
    bool if_kept = false, then_kept = false;
    std::optional<bool> once;
    std::optional<std::int64_t> chance;
    std::uint32_t line = 1;
};

struct ChoiceDraft {
    std::string id, text;
    std::vector<Row> if_rows, then_rows;
    bool if_kept = false, then_kept = false;
};

struct DialogDraft {
    std::string id, title, text;
    std::optional<std::string> speaker;
    std::vector<ChoiceDraft> choices;
    bool choices_kept = false;  // `choice` held items that are no tables
    std::uint32_t line = 1;
};

std::optional<TriggerDraft> trigger_draft(std::string_view text, std::string_view id);
// The cells a trigger names on its map: each cell, area and patrol of its
// moment, conditions and actions, once each in the order they come; an area
// gives at most 200 by 200 of its cells.
std::vector<std::pair<std::int64_t, std::int64_t>> place_cells(const TriggerDraft& draft);
std::optional<DialogDraft> dialog_draft(std::string_view text, std::string_view id);
// The first table of the array `key` whose `id` is that string.
std::optional<toml_doc::Value> find_entry(toml_doc::Value table, std::string_view key, std::string_view id);
// The `id` strings of the tables of the array `key`, in order.
std::vector<std::string> entry_ids(toml_doc::Value table, std::string_view key);
// A value as read, made into a built one (containers keep their order).
Row built(toml_doc::Value v);

Row cell_value(const std::vector<std::int64_t>& numbers);
Row area_value(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1);

// One file step of a story edit.
struct Step {
    struct Create {
        std::string path, text;
        bool operator==(const Create&) const = default;
    };
    struct Edit {
        std::string path;
        std::vector<doc::DocEdit> edits;
    };
    std::variant<Create, Edit> what;
};

// A file's current text by its package path, or why it cannot be had.
using TextSource = std::function<base::Result<std::string, std::string>(std::string_view)>;

std::pair<std::string, std::optional<Step>> trigger_file(const pack::load::Package& package, std::string_view map);
// The first line of a map's new triggers file.
std::string trigger_file_head(std::string_view map);
std::string free_name(const std::vector<std::string>& names, std::string_view base);
// "trigger_<n>", n from 1, that no trigger of the package nor any of `also` has.
std::string free_trigger_id(const std::vector<pack::load::Located<pack::triggers::Trigger>>& triggers,
                            const std::vector<std::string>& also = {});
bool is_story_file(std::string_view path);

}  // namespace studio::story
