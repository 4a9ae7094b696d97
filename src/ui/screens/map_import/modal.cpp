#include "ui/screens/map_import/modal.hpp"

#include <algorithm>

#include "core/diag/log.hpp"
#include "core/diag/secret.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "core/platform/read_file.hpp"
#include "formats/qm/install/find.hpp"
#include "formats/qm/install/folder.hpp"
#include "game/rules/map_refs/map_refs.hpp"
#include "core/search/unicode.hpp"
#include "core/text/ascii.hpp"
#include "core/text/file_name.hpp"
#include "ui/kit/controls/modal_chrome/chrome.hpp"
#include "ui/kit/controls/widgets/fields.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"

namespace ui::map_import {

namespace fs = std::filesystem;
using qm::install::map_import::Map;

namespace {

std::string title() { return std::string(i18n::tr("Add a map…")); }

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

bool is_map_name(const std::string& name) {
    return name.size() > 4 && text::ascii::iequals(std::string_view(name).substr(name.size() - 4), ".qmm");
}

bool keys_free() { return !widgets::BLOCKED.slot() && !frame_input::SWALLOWED.slot(); }

// Writes and turns the outcome into the notice; the names written, if any.
std::optional<std::vector<std::string>> write(const Replace& r, bool replace) {
    auto written = qm::install::map_import::write_maps(r.folder, r.maps, replace);
    if (!written) {
        MODAL.with_borrow_mut([&](std::optional<Modal>& m) {
            m = Notice{title(), {i18n::fill(i18n::tr("Cannot copy the map: {e}."), {{"e", written.error()}})}};
        });
        return std::nullopt;
    }
    std::vector<std::string> lines;
    if (written->empty()) {
        lines.push_back(std::string(i18n::tr("Nothing was added: the maps are already in the game.")));
    } else {
        lines.push_back(i18n::fill(i18n::tr("Maps added: {n}"), {{"n", std::to_string(written->size())}}));
        lines.push_back(joined(*written));
    }
    for (const std::string& e : r.extra) lines.push_back(e);
    MODAL.with_borrow_mut([&](std::optional<Modal>& m) { m = Notice{title(), std::move(lines)}; });
    if (written->empty()) return std::nullopt;
    return std::move(*written);
}

// The typed-path picker's window: the path field on its second line.
std::optional<std::vector<std::string>> picker_frame(Picker& p, bool& keep) {
    std::vector<std::string> lines{std::string(i18n::tr("The map file, or a folder of maps:")), ""};
    if (p.message) lines.push_back(*p.message);
    const modal_chrome::Frame f = modal_chrome::frame_bar(title(), lines, false, true, 0);
    const shell::Rect field = modal_chrome::field_at(f.content, 1);
    widgets::text_field_sized("map_import:path", p.path, false, field, field.h * 0.6f);
    const modal_chrome::Pressed b =
        modal_chrome::buttons(f.content, {std::string(i18n::tr("Add")), std::string(i18n::tr("Cancel"))});
    const bool enter = keys_free() && widgets::enter_pressed();
    if ((b.clicked && b.index == 1) || f.closed || (keys_free() && widgets::esc_pressed())) {
        keep = false;
        return std::nullopt;
    }
    if (!(b.clicked && b.index == 0) && !enter) return std::nullopt;
    const std::string typed(search::unicode::trim(p.path));
    if (typed.empty() || typed.find('\0') != std::string::npos) {
        p.message = std::string(i18n::tr("Type the path of a map file or folder."));
        return std::nullopt;
    }
    auto maps = read_picked(fs::path(typed));
    if (!maps) {
        p.message = maps.error();
        return std::nullopt;
    }
    keep = false;
    return add(p.folder, std::move(*maps));
}

}  // namespace

void show_map_import_message(std::string_view t, std::vector<std::string> lines) {
    MODAL.with_borrow_mut([&](std::optional<Modal>& m) { m = Notice{std::string(t), std::move(lines)}; });
}

bool open() {
    return MODAL.with_borrow([](const std::optional<Modal>& m) { return m.has_value(); }) ||
           PICKER.with_borrow([](const std::optional<Picker>& p) { return p.has_value(); });
}

base::Result<std::vector<Map>, std::string> read_picked(const fs::path& path) {
    std::vector<fs::path> files;
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file(ec) && is_map_name(text::name_text(it->path()))) files.push_back(it->path());
        std::sort(files.begin(), files.end());
        if (files.empty())
            return base::err(i18n::fill(i18n::tr("No map files (.qmm) in {path}."), {{"path", path.string()}}));
    } else {
        files.push_back(path);
    }
    std::vector<Map> maps;
    for (const fs::path& f : files) {
        auto bytes = platform::read_file(f);
        if (!bytes) return base::err(i18n::fill(i18n::tr("Cannot copy the map: {e}."), {{"e", bytes.error().text}}));
        maps.push_back({text::name_text(f), std::move(*bytes)});
    }
    return maps;
}

std::optional<std::vector<std::string>> add(const fs::path& folder, std::vector<Map> maps) {
    const std::vector<std::string> there = qm::install::map_import::existing_names(folder);
    std::vector<std::string> clashing;
    for (const Map& m : maps)
        for (const std::string& n : there)
            if (text::ascii::iequals(n, m.name)) {
                clashing.push_back(n);
                break;
            }
    Replace r{folder, std::move(maps), std::move(clashing), {}};
    if (!r.clashing.empty()) {
        MODAL.with_borrow_mut([&](std::optional<Modal>& m) { m = std::move(r); });
        return std::nullopt;
    }
    return write(r, false);
}

std::optional<std::vector<std::string>> modal() {
    std::optional<Modal> m =
        MODAL.with_borrow_mut([](std::optional<Modal>& s) { return std::exchange(s, std::nullopt); });
    if (!m) {
        std::optional<Picker> p =
            PICKER.with_borrow_mut([](std::optional<Picker>& s) { return std::exchange(s, std::nullopt); });
        if (!p) return std::nullopt;
        bool keep = true;
        std::optional<std::vector<std::string>> out = picker_frame(*p, keep);
        if (keep) PICKER.with_borrow_mut([&](std::optional<Picker>& s) { s = std::move(p); });
        return out;
    }
    if (auto* n = std::get_if<Notice>(&*m)) {
        if (!modal_chrome::notice_window(n->title, n->lines))
            MODAL.with_borrow_mut([&](std::optional<Modal>& s) {
                if (!s) s = std::move(m);
            });
        return std::nullopt;
    }
    Replace& r = std::get<Replace>(*m);
    const std::string line = i18n::fill(i18n::tr("These maps are already in the game: {names}. Replace them?"),
                                        {{"names", joined(r.clashing)}});
    const modal_chrome::Frame f = modal_chrome::frame_bar(i18n::tr("Replace?"), {line}, false, true, 0);
    const modal_chrome::Pressed b =
        modal_chrome::buttons(f.content, {std::string(i18n::tr("Replace")), std::string(i18n::tr("Keep the old"))});
    if (b.clicked) return write(r, b.index == 0);
    if (f.closed || (keys_free() && widgets::esc_pressed())) return write(r, false);
    MODAL.with_borrow_mut([&](std::optional<Modal>& s) {
        if (!s) s = std::move(m);
    });
    return std::nullopt;
}

std::optional<std::vector<std::string>> tick(const std::optional<fs::path>& install, const rules::content::Content*) {
    if (!std::exchange(REQUESTED.slot(), false) || !install) return std::nullopt;
    auto maps = qm::install::find(*install, qm::install::MAPS_DIR);
    const fs::path folder = maps ? *maps : *install / qm::install::MAPS_DIR;
    PICKER.with_borrow_mut([&](std::optional<Picker>& p) {
        if (!p) p = Picker{folder, {}, std::nullopt};
    });
    return std::nullopt;
}

bool refused(const ScenarioEntry& entry, const rules::content::Content* content) {
    if (!content || !entry.scenario) return false;
    const rules::map_refs::Unknown ids = rules::map_refs::unknown(*entry.scenario, *content);
    if (ids.empty()) return false;
    const std::string trimmed(search::unicode::trim(entry.title));
    const std::string shown = trimmed.empty() ? text::name_text(entry.path.filename()) : entry.title;
    std::string line =
        i18n::fill(i18n::tr("The map «{title}» uses units or items that are not in your game ({ids}). It "
                            "needs a mod, so it cannot be started."),
                   {{"title", shown}, {"ids", ids.text()}});
    diag::log("map " + diag::shown(text::name_text(entry.path.filename())) +
              " is refused: it uses units or items the game lacks (" + ids.text() + ")");
    show_map_import_message(title(), {std::move(line)});
    return true;
}

}  // namespace ui::map_import
