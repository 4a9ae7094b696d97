// Story variables across a package: where each is used, a rename of one in
// every story file at once (a plan of new texts the caller applies as one
// undo step), and the edit that declares a new one. Nothing here writes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "authoring/studio/doc/doc_edit.hpp"
#include "authoring/studio/story/story.hpp"
#include "core/base/result.hpp"
#include "core/toml/document.hpp"
#include "packages/pack/load/package.hpp"

namespace studio::vars {

enum class UseKind : std::uint8_t { Declaration, Read, Write };

struct Holder {
    struct Declaration {
        bool operator==(const Declaration&) const = default;
    };
    struct Trigger {
        std::string id;
        bool operator==(const Trigger&) const = default;
    };
    struct Choice {
        std::string dialog, choice;
        bool operator==(const Choice&) const = default;
    };
    std::variant<Declaration, Trigger, Choice> what;
    bool operator==(const Holder&) const = default;
};

struct VarUse {
    std::string file;
    std::string place;  // a sentence naming the place, not translated
    Holder holder;
    std::uint32_t line = 0;
    UseKind kind = UseKind::Read;
    bool operator==(const VarUse&) const = default;
};

// The variable a condition compares, or that an action changes.
std::optional<std::string_view> var_read(const pack::triggers::Cond& c);
std::optional<std::string_view> var_written(const pack::triggers::Action& a);

// The uses in package order, unsorted, repeats kept.
std::vector<VarUse> scan(const pack::load::Package& package, std::string_view name);
// Sorted by file, line and kind, without repeats.
std::vector<VarUse> variable_uses(const pack::load::Package& package, std::string_view name);

// The rule the package reader holds a variable's name to.
bool name_ok(std::string_view name);

// Story files whose text changes, in path order, with their new texts.
using Plan = std::vector<std::pair<std::string, std::string>>;
base::Result<Plan, std::string> rename_plan(const pack::load::Package& package, std::string_view old_name,
                                            std::string_view new_name, const story::TextSource& texts);
// None: the file needs no change.
base::Result<std::optional<std::string>, std::string> rename_in_story(std::string_view text, std::string_view old_name,
                                                                      std::string_view new_name);

// Pieces of a text to put in place of the renamed values.
using Splices = std::vector<std::pair<toml_doc::Span, std::string>>;
void rename_row(toml_doc::Value row, std::string_view old_name, std::string_view new_name, Splices& out, bool& changed);
// Every table of a list: inline rows and rows written as tables alike.
void rename_rows(toml_doc::Value item, std::string_view old_name, std::string_view new_name, Splices& out,
                 bool& changed);

doc::DocEdit declare_edit(std::string_view name);
// The names a text's `[vars]` declares, in key order; none when it does not read.
std::vector<std::string> declared_in(std::string_view text);

// The "new variable" of the Variables tab: a free name (new_var, new_var_2,
// ...) against the package and the receiving file's current text, that
// file (the first declared variable's, else the first trigger's) and its
// declaring edit; none when the package has no triggers file.
struct NewVariable {
    std::string name, path;
    doc::DocEdit edit;
};
std::optional<NewVariable> new_variable(const pack::load::Package& package, const story::TextSource& texts);

}  // namespace studio::vars
