#include "authoring/editor/doc.hpp"

#include <algorithm>
#include <limits>

#include "authoring/editor/defaults.hpp"
#include "authoring/editor/files.hpp"
#include "authoring/editor/geometry.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "core/platform/read_file.hpp"
#include "core/platform/write_file.hpp"
#include "core/search/unicode.hpp"
#include "core/text/utf8.hpp"

namespace editor::doc {

using qm::qmm::Scenario;
using i18n::fill;
using i18n::tr;

std::string EditError::text() const {
    switch (kind) {
        case Kind::OutsideMap: return fill(tr("({x}, {y}) is outside the map"), {{"x", x}, {"y", y}});
        case Kind::BuildingOutside: return std::string(tr("the building would reach outside the map"));
        case Kind::NoBuilding: return fill(tr("there is no building {id}"), {{"id", id}});
        case Kind::NoArmy: return fill(tr("there is no army {id}"), {{"id", id}});
        case Kind::NoPoint: return fill(tr("there is no point {id}"), {{"id", id}});
        case Kind::NoNamedCharacter: return fill(tr("there is no named character {id}"), {{"id", id}});
        case Kind::NoEvent: return fill(tr("there is no event {id}"), {{"id", id}});
        case Kind::NoLocalEvents: return std::string(tr("only buildings and points have local events"));
        case Kind::NoRoom: return fill(tr("no room for more {what}"), {{"what", tr(what)}});
        case Kind::SizeFixed: return std::string(tr("the map size cannot change here"));
        case Kind::IdIsPosition: return std::string(tr("a record's id is its position and cannot change"));
    }
    return {};
}

std::string SaveError::text() const {
    if (const auto* io = std::get_if<Io>(&v)) return fill(tr("cannot write the map: {e}"), {{"e", io->e.text}});
    const auto& issues = std::get<Errors>(v).issues;
    const auto n = std::count_if(issues.begin(), issues.end(),
                                 [](const auto& i) { return i.severity == validate::Severity::Error; });
    return fill(tr("the map has errors ({n}); fix them first"), {{"n", int64_t(n)}});
}

namespace {

template <size_t I>
using PartT = std::variant_alternative_t<I, decltype(Snap::value)>;

// A snapshot of one part; for events, of the given indices (all when none).
Snap take(const Scenario& s, uint8_t part, const std::optional<std::vector<uint32_t>>& touch) {
    switch (part) {
        case command::TERRAIN: return {s.terrain};
        case command::OBJECTS: return {s.objects};
        case command::BUILDINGS: return {s.buildings};
        case command::ARMIES: return {s.armies};
        case command::POINTS: return {s.points};
        case command::EVENTS: {
            EventsSnap e{uint32_t(s.events.size()), {}};
            if (touch) {
                for (uint32_t i : *touch)
                    if (i < s.events.size()) e.at.emplace_back(i, s.events[i]);
            } else {
                for (uint32_t i = 0; i < s.events.size(); ++i) e.at.emplace_back(i, s.events[i]);
            }
            return {std::move(e)};
        }
        default: return {command::settings_of(s)};
    }
}

bool unchanged(const Scenario& s, const Snap& snap) {
    switch (snap.value.index()) {
        case 0: return std::get<0>(snap.value) == s.terrain;
        case 1: return std::get<1>(snap.value) == s.objects;
        case 2: return std::get<2>(snap.value) == s.buildings;
        case 3: return std::get<3>(snap.value) == s.armies;
        case 4: return std::get<4>(snap.value) == s.points;
        case 5: {
            const auto& e = std::get<5>(snap.value);
            if (e.size != s.events.size()) return false;
            return std::all_of(e.at.begin(), e.at.end(), [&](const auto& p) { return s.events[p.first] == p.second; });
        }
        default: return std::get<6>(snap.value) == command::settings_of(s);
    }
}

void keep_changed(const Scenario& s, std::vector<Snap>& snaps) {
    std::erase_if(snaps, [&](const Snap& sn) { return unchanged(s, sn); });
}

// Folds later snapshots into older ones: a part already held keeps its older
// copy; sparse events gain the indices they did not hold.
void fold(std::vector<Snap>& into, std::vector<Snap> more) {
    for (auto& m : more) {
        auto it = std::find_if(into.begin(), into.end(), [&](const Snap& s) { return s.part() == m.part(); });
        if (it == into.end()) {
            into.push_back(std::move(m));
            continue;
        }
        if (m.part() != command::EVENTS) continue;
        auto& old = std::get<EventsSnap>(it->value);
        for (auto& [i, e] : std::get<EventsSnap>(m.value).at) {
            if (i >= old.size) continue;  // appended since: the older length drops it
            auto pos = std::lower_bound(old.at.begin(), old.at.end(), i,
                                        [](const auto& p, uint32_t k) { return p.first < k; });
            if (pos == old.at.end() || pos->first != i) old.at.emplace(pos, i, std::move(e));
        }
    }
    std::sort(into.begin(), into.end(), [](const Snap& a, const Snap& b) { return a.part() < b.part(); });
}

uint8_t held(const std::vector<Snap>& snaps) {
    uint8_t m = 0;
    for (const auto& s : snaps) m |= s.part();
    return m;
}

}  // namespace

qm::QmResult<EditorDoc> EditorDoc::open(const std::filesystem::path& path,
                                        const std::optional<std::filesystem::path>& game_maps,
                                        qm::qmm::container::Scramble mode1) {
    auto bytes = platform::read_file(path);
    if (!bytes) return base::err(qm::QmError::Io{.path = path, .code = bytes.error().code});
    const std::span<const uint8_t> file(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
    return from_bytes(file, path, game_maps, mode1);
}

qm::QmResult<EditorDoc> EditorDoc::from_bytes(std::span<const uint8_t> file, const std::filesystem::path& path,
                                              const std::optional<std::filesystem::path>& game_maps,
                                              qm::qmm::container::Scramble mode1) {
    EditorDoc d;
    std::vector<uint8_t> payload;
    if (file.size() >= 4 && file[0] == 'A' && file[2] == 'p' && file[3] == 'f') {
        auto dec = qm::qmm::container::decode(file, mode1);
        if (!dec) return base::err(std::move(dec).error());
        d.container_kind_ = uint8_t(dec->tag & 0xff);
        payload = std::move(dec->payload);
    } else {
        payload.assign(file.begin(), file.end());
    }
    auto s = Scenario::parse_payload(payload);
    if (!s) return base::err(std::move(s).error());
    d.scenario_ = std::move(*s);
    d.opened_ = std::make_shared<const std::vector<uint8_t>>(std::move(payload));
    if (game_maps && files::is_inside(path, *game_maps)) {
        d.origin_ = {Origin::Kind::Game, path};
    } else {
        d.origin_ = {Origin::Kind::User, path};
        d.save_path_ = path;
    }
    return d;
}

EditorDoc EditorDoc::new_map(uint32_t width, uint32_t height, uint8_t terrain) {
    EditorDoc d;
    d.scenario_ = defaults::new_scenario(width, height, terrain);
    d.saved_serial_ = std::numeric_limits<uint64_t>::max();
    return d;
}

Snap EditorDoc::swap_in(Snap s) {
    auto& sc = scenario_;
    switch (s.value.index()) {
        case 0: std::swap(std::get<0>(s.value), sc.terrain); return s;
        case 1: std::swap(std::get<1>(s.value), sc.objects); return s;
        case 2: std::swap(std::get<2>(s.value), sc.buildings); return s;
        case 3: std::swap(std::get<3>(s.value), sc.armies); return s;
        case 4: std::swap(std::get<4>(s.value), sc.points); return s;
        case 5: {
            auto& in = std::get<5>(s.value);
            EventsSnap out{uint32_t(sc.events.size()), {}};
            // Events past the snapshot's length go out whole; those it holds swap.
            for (auto& [i, e] : in.at)
                if (i < sc.events.size()) {
                    out.at.emplace_back(i, std::move(sc.events[i]));
                    sc.events[i] = std::move(e);
                }
            for (uint32_t i = in.size; i < sc.events.size(); ++i) out.at.emplace_back(i, std::move(sc.events[i]));
            const size_t old = sc.events.size();
            sc.events.resize(in.size);
            for (auto& [i, e] : in.at)
                if (i >= old && i < in.size) sc.events[i] = std::move(e);
            std::sort(out.at.begin(), out.at.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            return {std::move(out)};
        }
        default: {
            auto old = command::settings_of(sc);
            command::put_settings(sc, std::move(std::get<6>(s.value)));
            return {std::move(old)};
        }
    }
}

void EditorDoc::push(Entry e) {
    e.serial = next_serial_++;
    undo_.push_back(std::move(e));
    if (undo_.size() > MAX_UNDO) {
        dropped_serial_ = undo_.front().serial;
        undo_.erase(undo_.begin());
    }
    redo_.clear();
}

bool EditorDoc::step(bool is_undo) {
    end_group();
    auto& from = is_undo ? undo_ : redo_;
    auto& to = is_undo ? redo_ : undo_;
    if (from.empty()) return false;
    Entry e = std::move(from.back());
    from.pop_back();
    for (auto& s : e.snaps) s = swap_in(std::move(s));
    e.merge_key.reset();
    to.push_back(std::move(e));
    ++revision_;
    return true;
}

bool EditorDoc::undo() { return step(true); }
bool EditorDoc::redo() { return step(false); }

void EditorDoc::begin_group(std::string label) {
    end_group();
    group_ = Entry{std::move(label), {}, std::nullopt, 0};
}

void EditorDoc::end_group() {
    if (!group_) return;
    Entry g = std::move(*group_);
    group_.reset();
    keep_changed(scenario_, g.snaps);
    if (!g.snaps.empty()) push(std::move(g));
}

bool EditorDoc::dirty() const {
    if (group_) return true;
    // Past the cap the oldest kept state is the dropped entry's, not the opened map.
    return current_serial() != saved_serial_;
}

bool EditorDoc::untouched() const {
    return origin_.kind == Origin::Kind::New && !save_path_ && !group_ && current_serial() == 0;
}

std::vector<validate::Issue> EditorDoc::issues(const palette::Names* names, const palette::Palette* palette) const {
    const bool as_opened = opened_ && !group_ && current_serial() == 0;
    return validate::validate(scenario_, names, palette, validate::default_writer, as_opened ? opened_.get() : nullptr);
}

base::Result<std::vector<uint8_t>, SaveError> EditorDoc::file_bytes(const palette::Names* names,
                                                                    const palette::Palette* palette) const {
    auto found = validate::validate(scenario_, names, palette);
    if (validate::has_errors(found)) return base::err(SaveError{SaveError::Errors{std::move(found)}});
    auto payload = validate::self_check(scenario_);
    if (!payload) {
        // validate ran the same check and found nothing; keep the promise anyway.
        return base::err(
            SaveError{SaveError::Errors{{{payload.error(), validate::Place::map(), validate::Severity::Error}}}});
    }
    return qm::qmm::container::encode(container_kind_, *payload);
}

base::Status<SaveError> EditorDoc::save_to(const std::filesystem::path& path, const palette::Names* names,
                                           const palette::Palette* palette) {
    auto bytes = file_bytes(names, palette);
    if (!bytes) return base::err(std::move(bytes).error());
    const auto w = files::write_atomically(path, *bytes);
    // A save killed in an earlier run left its temporary beside the map:
    // every save tidies the folder, as the game's saves do.
    platform::tidy_temps(path.has_parent_path() ? path.parent_path() : std::filesystem::path("."));
    if (!w) return base::err(SaveError{SaveError::Io{w.error()}});
    save_path_ = path;
    saved_serial_ = current_serial();
    return base::Unit{};
}

std::string EditorDoc::suggested_name() const {
    const std::filesystem::path* p = save_path_ ? &*save_path_ : origin_.path.empty() ? nullptr : &origin_.path;
    if (p && p->has_stem()) return text::lossy_utf8(p->stem().string());
    std::string title(search::unicode::trim(scenario_.texts[0]));
    if (!title.empty()) return title;
    return std::string(tr("New map"));
}

Selection EditorDoc::hit(int64_t x, int64_t y) const {
    const auto& s = scenario_;
    for (size_t i = s.armies.size(); i-- > 0;)
        if (s.armies[i].x == x && s.armies[i].y == y) return {Selection::Kind::Army, uint16_t(i + 1)};
    for (size_t i = s.points.size(); i-- > 0;)
        if (s.points[i].x == x && s.points[i].y == y) return {Selection::Kind::Point, uint16_t(i + 1)};
    for (size_t i = s.buildings.size(); i-- > 0;) {
        const auto& b = s.buildings[i];
        if (geometry::Footprint::of(b.x, b.y, b.width, b.height).contains(x, y))
            return {Selection::Kind::Building, uint16_t(i + 1)};
    }
    return {};
}

base::Result<LocalEvents, EditError> EditorDoc::event_list(Selection sel) {
    using K = EditError::Kind;
    switch (sel.kind) {
        case Selection::Kind::Building:
            if (sel.id < 1 || sel.id > scenario_.buildings.size())
                return base::err(EditError{K::NoBuilding, 0, 0, sel.id, {}});
            {
                auto& b = scenario_.buildings[sel.id - 1];
                return LocalEvents{std::span<uint16_t>(b.local_events), &b.local_event_count};
            }
        case Selection::Kind::Point:
            if (sel.id < 1 || sel.id > scenario_.points.size())
                return base::err(EditError{K::NoPoint, 0, 0, sel.id, {}});
            {
                auto& p = scenario_.points[sel.id - 1];
                return LocalEvents{std::span<uint16_t>(p.events.data(), 5), &p.event_count};
            }
        default: return base::err(EditError{K::NoLocalEvents, 0, 0, 0, {}});
    }
}

base::Status<EditError> EditorDoc::check_footprint(uint32_t map_w, uint32_t map_h, int64_t x, int64_t y, uint32_t w,
                                                   uint32_t h) {
    if (x < 0 || y < 0 || x >= map_w || y >= map_h)
        return base::err(EditError{EditError::Kind::OutsideMap, x, y, 0, {}});
    const auto b = geometry::Footprint::of(int32_t(x), int32_t(y), w, h).bounds();
    if (b.x0 < 0 || b.y0 < 0) return base::err(EditError{EditError::Kind::BuildingOutside, 0, 0, 0, {}});
    return base::Unit{};
}

base::Result<uint16_t, EditError> EditorDoc::push_event(qm::qmm::Event e) {
    if (scenario_.events.size() > 4999)
        return base::err(EditError{EditError::Kind::NoRoom, 0, 0, 0, "events (at most 5000)"});
    scenario_.events.push_back(std::move(e));
    return uint16_t(scenario_.events.size());
}

base::Result<command::Applied, EditError> EditorDoc::apply_merging(command::Command c,
                                                                   std::optional<std::string> merge_key) {
    uint8_t m = command::mask(c);
    if (group_) m &= uint8_t(~held(group_->snaps) | command::EVENTS);
    // Edit event touches one event; the removals repair references in any
    // event; others that change events only append.
    std::optional<std::vector<uint32_t>> touch = std::vector<uint32_t>{};
    if (const auto* ee = std::get_if<command::EditEvent>(&c)) touch->push_back(uint32_t(ee->id) - 1);
    if (std::holds_alternative<command::DeleteBuilding>(c) || std::holds_alternative<command::DeleteArmy>(c) ||
        std::holds_alternative<command::DeletePoint>(c) || std::holds_alternative<command::DeleteEvent>(c) ||
        std::holds_alternative<command::RemoveNamedCharacter>(c))
        touch.reset();
    std::vector<Snap> snaps;
    for (uint8_t bit = 1; bit != 0 && bit <= command::SETTINGS; bit = uint8_t(bit << 1))
        if (m & bit) snaps.push_back(take(scenario_, bit, touch));
    auto ran = run(c);
    if (!ran) {
        for (auto& s : snaps) (void)swap_in(std::move(s));
        return base::err(std::move(ran).error());
    }
    if (group_) {
        fold(group_->snaps, std::move(snaps));
        ++revision_;
        return command::Applied{*ran, true};
    }
    keep_changed(scenario_, snaps);
    if (snaps.empty()) return command::Applied{*ran, false};
    ++revision_;
    if (merge_key && redo_.empty() && !undo_.empty() && undo_.back().merge_key == merge_key) {
        auto& last = undo_.back();
        fold(last.snaps, std::move(snaps));
        last.serial = next_serial_++;
    } else {
        push(Entry{std::string(command::label(c)), std::move(snaps), std::move(merge_key), 0});
    }
    return command::Applied{*ran, true};
}

}  // namespace editor::doc
