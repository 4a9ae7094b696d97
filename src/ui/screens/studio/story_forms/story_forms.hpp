// The story row forms: one widget per argument kind, the editor of one
// `when`, `if` or `then` row and of a whole list, and the small text
// syntaxes they read. They work on copies of rows and never write a file:
// they hand back a new value, row or list (only once every row of it passed
// the package's own trigger readers) or an error text. A cell or area
// widget can arm a pick on the map in the form context, which the trigger
// form passes to the studio screen.
//
// They draw through `Ui`, a small widget interface: the toolkit in the
// program, a scripted backend in the tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "authoring/studio/story/story.hpp"
#include "core/base/result.hpp"
#include "packages/pack/texts/flatten.hpp"
#include "ui/screens/studio/story_forms/pick_request.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::studio::story_forms {

using ::studio::story::ArgKind;
using ::studio::story::ArgSpec;
using ::studio::story::Row;
using ::studio::story::Section;

// What the forms draw with. Every input returns a value only in the frame
// the user completes it (as the studio's form fields do); ids are the
// widgets' id salts, unique within a form.
class Ui {
public:
    virtual ~Ui() = default;
    virtual std::optional<std::string> choice(std::string_view id, std::string_view current,
                                              const std::vector<std::string>& entries) = 0;
    // Entries shown by their argument labels.
    virtual std::optional<std::string> arg_choice(std::string_view id, std::string_view current,
                                                  const std::vector<std::string>& values) = 0;
    // Entries shown by their kind labels in the section.
    virtual std::optional<std::string> kind_choice(std::string_view id, std::string_view current,
                                                   const std::vector<std::string>& keys, Section section) = 0;
    virtual std::optional<std::string> text_field(std::string_view id, std::string_view current, float width) = 0;
    virtual std::optional<int64_t> int_field(std::string_view id, int64_t current, int64_t min, int64_t max) = 0;
    virtual std::optional<std::string> text_key(std::string_view id, std::string_view current,
                                                const std::vector<std::string>& keys,
                                                const pack::texts::Flat& texts) = 0;
    // The new state in the frame the box is toggled; an empty label draws none.
    virtual std::optional<bool> checkbox(std::string_view id, std::string_view label, bool ticked,
                                         std::string_view tip) = 0;
    virtual bool button(std::string_view id, std::string_view text, std::string_view tip, bool small) = 0;
    // A dimmed label; an empty tip shows none.
    virtual void weak(std::string_view text, std::string_view tip, bool monospace) = 0;
    virtual void same_line() = 0;
    virtual float available_width() = 0;
    // A two-column grid: each row starts with grid_row, each cell with
    // grid_cell (cells past the second share the second column).
    virtual void grid_begin(std::string_view id) = 0;
    virtual void grid_row() = 0;
    virtual void grid_cell() = 0;
    virtual void grid_end() = 0;
    // The standard framed group around one row of a list.
    virtual void frame_begin(std::string_view id) = 0;
    virtual void frame_end() = 0;
};

// The toolkit's backend.
Ui& toolkit();
// What the program's forms draw with: the toolkit, unless another backend
// was put in its place.
Ui& backend();
namespace detail {
// The backend in the toolkit's place (tests); null for the toolkit.
inline Ui* IN_PLACE = nullptr;
}  // namespace detail

struct ArmedPick {
    // Filled in by the list editor; none for the `when` row.
    std::optional<size_t> row;
    std::string key;
    bool area = false;
    Section section = Section::When;
    bool operator==(const ArmedPick&) const = default;
};

// Built afresh by the trigger form every frame.
struct FormCtx {
    ::studio::story::Options options;
    // The package's texts in the interface language, key to text; none
    // when the package has no texts in it. Outlives the frame's forms.
    const pack::texts::Flat* texts = nullptr;
    // Empty at the start of every frame.
    std::optional<ArmedPick> pick;
};

// What a value widget did this frame: nothing, a new value, or an error text.
struct Unchanged {
    bool operator==(const Unchanged&) const = default;
};
using ValueResult = std::variant<Unchanged, Row, std::string>;

ValueResult value_widget(Ui& ui, std::string_view id, ArgKind kind, std::string_view key, const Row* current,
                         const Row& row, Section section, FormCtx& ctx);
void arm_pick(std::optional<ArmedPick>& slot, Section section, std::string_view key, bool area);

// Comma-separated whole numbers, so many as one of `counts`.
base::Result<std::vector<int64_t>, std::string> parse_ints(std::string_view text, const std::vector<size_t>& counts);
// Semicolon-separated cells "x, y", an array of [x, y] values.
base::Result<Row, std::string> parse_cells(std::string_view text);
std::string join_ints(const std::vector<int64_t>& numbers);
Row string_array(const std::vector<std::string>& texts);

// What the row editor returns for one frame.
struct RowEdit {
    struct Unchanged {};
    struct Replace {
        Row row;  // it passed validation
    };
    struct Remove {};
    struct MoveUp {};
    struct MoveDown {};
    struct Failed {
        std::string text;
    };
    std::variant<Unchanged, Replace, Remove, MoveUp, MoveDown, Failed> what;
};

// The list editor's frame: an error text (nothing is written), no change
// (neither set), or the new list, every row of it valid.
struct ListEdit {
    std::optional<std::string> error;
    std::optional<std::vector<Row>> rows;
};

RowEdit row_editor(Ui& ui, std::string_view id, Section section, const Row& row, FormCtx& ctx, bool can_move,
                   bool removable);
ListEdit list_editor(Ui& ui, std::string_view id, Section section, const std::vector<Row>& rows, FormCtx& ctx);
std::optional<std::string> arg_row(Ui& ui, std::string_view id, const ArgSpec& arg, Row& working, Section section,
                                   FormCtx& ctx, bool& changed);
// The changed flag, or an error text.
base::Result<bool, std::string> group_ui(Ui& ui, std::string_view id, std::string_view group,
                                         const std::vector<const ArgSpec*>& members, Row& working, Section section,
                                         FormCtx& ctx);
std::optional<bool> optional_ui(Ui& ui, std::string_view key, bool present);
void caption(Ui& ui, std::string_view text);

// The first line of one problem of the studio's problem list: the severity
// word in its colour, the code (its entry as hover text) and the location.
void problem_entry(std::string_view severity, shell::Color colour, const std::optional<std::string>& code,
                   std::string_view location);

}  // namespace ui::studio::story_forms
