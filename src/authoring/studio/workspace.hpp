// An open package in the studio: the only way its screens read and write the
// package's files. Unsaved edits live in the documents and terrain pictures;
// every change is an undo step; nothing reaches the disk but a save.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/base/result.hpp"
#include "packages/pack/diag/report.hpp"
#include "packages/pack/load/package.hpp"
#include "packages/pack/terrain/terrain.hpp"
#include "authoring/studio/brush/object_brush.hpp"
#include "authoring/studio/brush/object_rows.hpp"
#include "authoring/studio/build.hpp"
#include "authoring/studio/doc/doc_edit.hpp"
#include "authoring/studio/edit/in_place.hpp"
#include "authoring/studio/edit/spans.hpp"
#include "authoring/studio/listing.hpp"
#include "authoring/studio/history.hpp"
#include "authoring/studio/paint/terrain_doc.hpp"
#include "authoring/studio/place/place.hpp"

namespace studio {

using Error = std::optional<std::string>;  // none: done

struct Doc {
    std::string path;
    std::string text;
    std::string saved;

    bool is_dirty() const { return text != saved; }
};

struct SpanCache {
    std::string text;
    edit::SpanList spans;
    std::shared_ptr<const std::vector<brush::ObjectRow>> rows;
    // The rows by cell, made on first ask; dropped whenever the rows change.
    std::shared_ptr<const brush::RowIndex> index;
};

namespace reconcile {

struct Outcome {
    struct Nothing {};
    struct Reloaded {};
    struct Conflict {
        std::string path;
        std::string disk;
    };
    std::variant<Nothing, Reloaded, Conflict> what;
};

// The studio's text against the disk text in the unified difference format.
std::string unified(std::string_view studio, std::string_view disk);

}  // namespace reconcile

class Workspace {
public:
    std::filesystem::path root;
    std::vector<std::string> entries;
    // The entries the last listing could not read, shown marked.
    std::vector<Unreadable> unreadable;
    std::vector<Doc> docs;
    std::vector<paint::TerrainDoc> terrains;
    std::vector<pack::diag::Diagnostic> diagnostics;
    std::vector<Stale> stale;
    history::History history;
    std::vector<std::string> unanswered;
    std::optional<std::pair<std::string, std::string>> text_edit;
    struct Stroke {
        std::string path;
        std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint8_t> before;
    };
    std::optional<Stroke> stroke;
    std::optional<std::vector<history::Change>> group;
    // The label of the open group's first change, for a group kept early.
    std::string group_label;
    // Lines for the studio's log (an undo group kept as its own step), taken
    // by the screen each frame.
    std::vector<std::string> notices;
    std::shared_ptr<const pack::load::Package> last_good;
    std::map<std::string, SpanCache> span_cache;
    // Runs between the checks of a package write and the write itself.
    std::function<void()> write_hook;

    static base::Result<Workspace, std::string> open(const std::filesystem::path& folder);

    base::Result<std::filesystem::path, std::string> canon_root() const;
    Error refresh_entries();
    base::Result<std::string, std::string> read_bytes(std::string_view path) const;
    base::Result<std::string, std::string> read_text(std::string_view path) const;
    base::Result<std::string, std::string> text_of(std::string_view path) const;
    base::Result<std::size_t, std::string> open_doc(std::string_view path);
    std::optional<std::size_t> doc_index(std::string_view path) const;
    bool any_dirty() const;
    Error write_package_file(std::string_view path, std::string_view bytes);
    Error create_text_file(std::string_view path, std::string text, std::string label);
    Error save(std::size_t index);
    Error save_all();

    // Undo history and edit groups.
    void record(history::Step step);
    base::Result<std::optional<std::string>, std::string> undo();
    base::Result<std::optional<std::string>, std::string> redo();
    Error apply_change(const history::Change& change, bool backwards);
    void begin_group();
    void end_group(std::string label);
    void cancel_group();
    void begin_text_edit(std::string path, std::string before);
    void end_text_edit();

    // Object spans.
    base::Result<edit::SpanList, std::string> spans(std::string_view path);
    template <class F>
    auto with_spans(std::string_view path, F&& fn)
        -> base::Result<decltype(fn(std::declval<const edit::SpanList&>())), std::string> {
        auto entry = cache_entry(path);
        if (!entry) return base::err(std::move(entry).error());
        return fn(static_cast<const edit::SpanList&>(entry.value()->spans));
    }
    base::Result<std::shared_ptr<const std::vector<brush::ObjectRow>>, std::string> object_rows(std::string_view path);
    // The rows of object_rows by cell, cached with them.
    base::Result<std::shared_ptr<const brush::RowIndex>, std::string> object_index(std::string_view path);
    std::optional<edit::Locator> locator_at(std::string_view path, std::size_t position);
    Error set_texts(const std::string& label, const std::vector<std::pair<std::string, std::string>>& texts);

    // Edits: each one undo step (or part of the open group).
    Error apply(const edit::Edit& edit);
    Error apply_all(const std::string& label, const std::vector<edit::Edit>& edits);
    Error apply_docs(const std::string& label,
                     const std::vector<std::pair<std::string, std::vector<doc::DocEdit>>>& edits);
    Error apply_doc(const std::string& path, const std::string& label, const std::vector<doc::DocEdit>& edits) {
        return apply_docs(label, {{path, edits}});
    }
    // The new entry's id, none for points and objects.
    base::Result<std::optional<std::string>, std::string> place(std::string_view map, const place::Item& item) {
        return place::place(*this, map, item);
    }

    // Outside changes.
    reconcile::Outcome on_disk_change(std::string_view path, std::string disk);
    Error keep_mine(std::string_view path, std::string disk);
    Error take_disk(std::string_view path, std::string disk);
    void take(std::size_t index, std::string disk);

    // Terrain pictures.
    base::Result<pack::terrain::Palette, std::string> palette_of(std::string_view map) const;
    base::Result<std::size_t, std::string> open_terrain(std::string_view map);
    Error paint(std::string_view map, const std::vector<std::pair<std::int64_t, std::int64_t>>& cells,
                std::uint8_t code);
    Error paint_codes(std::string_view map,
                      const std::vector<std::tuple<std::int64_t, std::int64_t, std::uint8_t>>& cells);
    void paint_end();
    Error save_terrain(std::size_t index);
    base::Result<bool, std::string> on_disk_terrain(std::string_view path, std::vector<std::uint8_t> disk);

    // Builds.
    build::Job job(std::optional<std::string> map, std::string lang, build::Install install) const;
    struct Installed {
        std::optional<std::string> map;
        std::optional<build::MapSpans> spans;
        std::optional<std::variant<pack_tools::compile::Compiled, pack::diag::Report>> compiled;
    };
    std::optional<Installed> install_fast(build::Fast fast);
    void install_slow(std::vector<pack::diag::Diagnostic> diagnostics);

private:
    base::Result<SpanCache*, std::string> cache_entry(std::string_view path);
    std::optional<std::size_t> terrain_index(std::string_view path) const;
    Error paint_cells(std::string_view map,
                      const std::vector<std::tuple<std::int64_t, std::int64_t, std::uint8_t>>& cells);
};

}  // namespace studio
