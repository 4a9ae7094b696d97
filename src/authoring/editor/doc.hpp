// The map editor's open document: one map, where it came from, its snapshot
// undo history and whether it has unsaved changes. Every change goes through
// apply_merging; undo and redo swap snapshots of whole map parts back in.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/base/result.hpp"
#include "authoring/editor/command.hpp"
#include "authoring/editor/selection.hpp"
#include "authoring/editor/validate.hpp"
#include "core/platform/file_error.hpp"
#include "formats/qm/error.hpp"
#include "formats/qm/qmm/container.hpp"
#include "formats/qm/qmm/scenario.hpp"

namespace editor::palette {
struct Palette;
struct Names;
}  // namespace editor::palette

namespace editor::doc {

struct Origin {
    enum class Kind : uint8_t { New, Game, User };
    Kind kind = Kind::New;
    std::filesystem::path path;  // empty for New
    bool operator==(const Origin&) const = default;
};

// Events are kept sparsely: the list's length then and the events that may
// differ, so editing one of thousands of events copies one.
struct EventsSnap {
    uint32_t size = 0;
    std::vector<std::pair<uint32_t, qm::qmm::Event>> at;  // ascending index
};

struct Snap {
    std::variant<std::vector<uint8_t>, std::vector<qm::qmm::MapObject>, std::vector<qm::qmm::Building>,
                 std::vector<qm::qmm::Army>, std::vector<qm::qmm::Point>, EventsSnap, command::Settings>
        value;
    uint8_t part() const { return uint8_t(1u << value.index()); }
};

struct Entry {
    std::string label;
    std::vector<Snap> snaps;
    std::optional<std::string> merge_key;
    uint64_t serial = 0;
};

struct LocalEvents {
    std::span<uint16_t> slots;  // capacity: 64 for a building, 5 for a point
    uint8_t* count = nullptr;
};

struct EditError {
    enum class Kind : uint8_t {
        OutsideMap,
        BuildingOutside,
        NoBuilding,
        NoArmy,
        NoPoint,
        NoNamedCharacter,
        NoEvent,
        NoLocalEvents,
        NoRoom,
        SizeFixed,
        IdIsPosition,
    };
    Kind kind = Kind::OutsideMap;
    int64_t x = 0, y = 0;   // OutsideMap
    uint32_t id = 0;        // the No… cases
    std::string_view what;  // NoRoom, English
    std::string text() const;
    bool operator==(const EditError&) const = default;
};

struct SaveError {
    struct Io {
        platform::FileError e;
    };
    struct Errors {
        std::vector<validate::Issue> issues;
    };
    std::variant<Io, Errors> v;
    std::string text() const;
};

class EditorDoc {
public:
    static constexpr size_t MAX_UNDO = 200;

    // The mode-1 scramble is for tests; the game's own is not known.
    static qm::QmResult<EditorDoc> open(const std::filesystem::path& path,
                                        const std::optional<std::filesystem::path>& game_maps,
                                        qm::qmm::container::Scramble mode1 = qm::qmm::container::MODE1_SCRAMBLE);
    // open on bytes already read from the path.
    static qm::QmResult<EditorDoc> from_bytes(std::span<const uint8_t> file, const std::filesystem::path& path,
                                              const std::optional<std::filesystem::path>& game_maps,
                                              qm::qmm::container::Scramble mode1 = qm::qmm::container::MODE1_SCRAMBLE);
    static EditorDoc new_map(uint32_t width, uint32_t height, uint8_t terrain);

    base::Result<command::Applied, EditError> apply_merging(command::Command c,
                                                            std::optional<std::string> merge_key = std::nullopt);
    void begin_group(std::string label);
    void end_group();
    bool undo();
    bool redo();
    bool dirty() const;
    // A new map, never saved, that no change has reached (or every change
    // undone): it counts as unsaved, yet leaving it loses nothing.
    bool untouched() const;

    std::vector<validate::Issue> issues(const palette::Names* names = nullptr,
                                        const palette::Palette* palette = nullptr) const;
    base::Result<std::vector<uint8_t>, SaveError> file_bytes(const palette::Names* names = nullptr,
                                                             const palette::Palette* palette = nullptr) const;
    base::Status<SaveError> save_to(const std::filesystem::path& path, const palette::Names* names = nullptr,
                                    const palette::Palette* palette = nullptr);

    std::string suggested_name() const;
    Selection hit(int64_t x, int64_t y) const;
    base::Result<LocalEvents, EditError> event_list(Selection s);
    static base::Status<EditError> check_footprint(uint32_t map_w, uint32_t map_h, int64_t x, int64_t y, uint32_t w,
                                                   uint32_t h);
    base::Result<uint16_t, EditError> push_event(qm::qmm::Event e);

    const qm::qmm::Scenario& scenario() const { return scenario_; }
    const Origin& origin() const { return origin_; }
    const std::optional<std::filesystem::path>& save_path() const { return save_path_; }
    const std::vector<Entry>& undo_list() const { return undo_; }
    const std::vector<Entry>& redo_list() const { return redo_; }
    bool group_open() const { return group_.has_value(); }
    uint64_t revision() const { return revision_; }
    uint8_t container_kind() const { return container_kind_; }

    // The undo machinery's own steps.
    void push(Entry e);
    bool step(bool undo);
    Snap swap_in(Snap s);

private:
    EditorDoc() = default;
    base::Result<std::optional<uint32_t>, EditError> run(command::Command& c);

    Origin origin_;
    qm::qmm::Scenario scenario_;
    std::vector<Entry> undo_, redo_;
    std::optional<std::filesystem::path> save_path_;
    std::optional<Entry> group_;
    uint64_t next_serial_ = 1;
    uint64_t saved_serial_ = 0;
    uint64_t dropped_serial_ = 0;  // the newest entry the cap pushed out
    // The serial of the state shown: the newest entry, or the one the cap pushed out.
    uint64_t current_serial() const { return undo_.empty() ? dropped_serial_ : undo_.back().serial; }
    // The payload the map was opened from; it stands for the map while the
    // state is the opened one (serial 0, as dirty() counts it).
    std::shared_ptr<const std::vector<uint8_t>> opened_;
    uint64_t revision_ = 0;
    uint8_t container_kind_ = 19;
};

}  // namespace editor::doc
