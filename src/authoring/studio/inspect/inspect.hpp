// The Inspector's typed fields of a map object: which keys each kind shows,
// of which type, what they hold in the file's text, and a typed text made
// into one layout-keeping edit of the object's table.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/studio/edit/map_edit.hpp"
#include "authoring/studio/edit/spans.hpp"
#include "core/base/result.hpp"
#include "core/toml/document.hpp"

namespace studio::inspect {

enum class Type : std::uint8_t { Whole, Switch, Cell, TomlValue, Text };

struct Field {
    std::optional<std::string> value;  // none: not set in the table
    std::string_view key;
    Type type = Type::Text;
    bool operator==(const Field&) const = default;
};

Type ty_of(std::string_view key);
// The kind's keys in display order.
const std::vector<std::string_view>& keys_of(edit::Kind kind);
// The English label ("Max gold" for gold_max); the key itself when unknown.
std::string_view label_of(std::string_view key);
base::Result<base::Unit, std::string> known(edit::Kind kind, std::string_view key);

// The object's fields in its kind's key order, as the Inspector asks every
// frame: the text is parsed again only when it is not the text read last,
// and the fields made again only then or for another object; the answer is
// the one reading afresh gives.
class FieldsCache {
public:
    const std::vector<Field>& fields(std::string_view text, const edit::Locator& at);
    // Whether the text read last parsed: when not, the fields have no values.
    bool parsed() const { return doc_.has_value(); }

private:
    std::string text_;
    std::optional<toml_doc::Document> doc_;
    bool read_ = false;
    std::optional<edit::Locator> at_;
    std::vector<Field> fields_;
};
base::Result<edit::Edit, std::string> set(const edit::Locator& at, std::string_view key, std::string_view text);
base::Result<edit::Edit, std::string> reset(const edit::Locator& at, std::string_view key);

}  // namespace studio::inspect
