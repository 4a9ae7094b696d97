// Edits of any package TOML file by a path of tables and entries: set or
// remove a key, add, delete or move a member of an array of tables. What
// an edit does not touch stays byte for byte.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/base/result.hpp"
#include "core/toml/document.hpp"
#include "core/toml/edit.hpp"

namespace studio::doc {

struct Pick {
    std::variant<std::size_t, std::string> what;  // a position from 0, or an id
    static Pick position(std::size_t n) { return {n}; }
    static Pick id(std::string id) { return {std::move(id)}; }
};

struct Hop {
    std::string name;
    std::optional<Pick> which;  // absent: a plain table
};

using Path = std::vector<Hop>;

struct DocEdit {
    struct Set {
        Path path;
        std::string key;
        toml_doc::edit::Value value;
    };
    struct RemoveKey {
        Path path;
        std::string key;
    };
    struct AddEntry {
        Path path;
        std::string array;
        std::vector<std::pair<std::string, toml_doc::edit::Value>> fields;
    };
    struct DeleteEntry {
        Path path;
        std::string array;
        std::optional<Pick> which;
    };
    struct MoveEntry {
        Path path;
        std::string array;
        std::size_t from = 0, to = 0;
    };
    std::variant<Set, RemoveKey, AddEntry, DeleteEntry, MoveEntry> what;
};

base::Result<std::string, std::string> apply_text(std::string_view text, const DocEdit& edit);
base::Result<std::string, std::string> apply_all(std::string_view text, const std::vector<DocEdit>& edits);

// The step into the member of the array `name` that has the id.
Hop entry_id(std::string name, std::string id);

base::Result<toml_doc::edit::Table*, std::string> walk(toml_doc::edit::Table& root, const Path& path);
base::Result<toml_doc::edit::Table*, std::string> walk_create(toml_doc::edit::Table& root, const Path& path);
base::Result<std::size_t, std::string> pick_index(const toml_doc::edit::ArrayOfTables& array, std::string_view name,
                                                  const std::optional<Pick>& which);

}  // namespace studio::doc
