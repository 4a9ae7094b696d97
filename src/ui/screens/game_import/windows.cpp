// What the game import shows: its notices, the replace question for a
// supplied archive, the desktop's typed-path picker, the progress windows
// of a running job, the catalog check, the options' note, and the scripted
// scenes of the import.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/diag/log.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "core/search/unicode.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/screens/game_import/game_import.hpp"
#include "ui/kit/controls/modal_chrome/chrome.hpp"
#include "ui/kit/reports/saves_move/saves_move.hpp"
#include "ui/kit/controls/widgets/fields.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace ui::game_import {

namespace fs = std::filesystem;

namespace {

std::string one_decimal(uint64_t bytes) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", double(bytes) / 1048576.0);
    return buf;
}

bool keys_free() { return !widgets::BLOCKED.slot() && !frame_input::SWALLOWED.slot(); }

void put_back(Modal m) {
    MODAL.with_borrow_mut([&](std::optional<Modal>& s) {
        if (!s) s = std::move(m);
    });
}

// The replace question; a dropped question drops its archive copy.
void question(Pending p) {
    const std::string line =
        i18n::fill(i18n::tr("The game will be replaced with «{name}»: the game files now in the folder are removed. "
                            "Your saves stay. Replace?"),
                   {{"name", p.name}});
    const modal_chrome::Frame f = modal_chrome::frame_bar(i18n::tr("Update the game"), {line}, false, true, 0);
    const modal_chrome::Pressed b =
        modal_chrome::buttons(f.content, {std::string(i18n::tr("Replace")), std::string(i18n::tr("Cancel"))});
    if (b.clicked && b.index == 0) {
        if (saves_move::busy()) {
            diag::log("saves move: the start waits until the folder is read");
            return;
        }
        auto done = std::make_shared<std::atomic<uint64_t>>(0);
        auto total = std::make_shared<std::atomic<uint64_t>>(p.total);
        auto finished = std::make_shared<std::atomic<bool>>(false);
        auto outcome = std::make_shared<std::optional<Outcome>>();
        const std::string name = p.name;
        const bool fresh = no_game_in(p.folder);
        try {
            diag::Thread t = diag::spawn("game-import", [p = std::move(p), done, total, finished, outcome]() mutable {
                struct End {
                    std::atomic<bool>& flag;
                    ~End() { flag.store(true, std::memory_order_release); }
                } end{*finished};
                const qm::unpack::Progress count = [done, total](uint64_t d, uint64_t t) {
                    done->store(d, std::memory_order_relaxed);
                    total->store(t, std::memory_order_relaxed);
                };
                if (const auto* o = std::get_if<Archive::Open>(&p.archive->form()))
                    *outcome = qm::game_import::import_file(o->fd, p.found, p.folder, count);
                else *outcome = qm::game_import::import(p.found, p.folder, count);
                // The copy goes with the question's archive.
                p.archive.reset();
            });
            JOB.with_borrow_mut([&](std::optional<Job>& j) {
                j = Job{name,
                        done,
                        total,
                        std::string(i18n::tr("Update the game")),
                        std::move(t),
                        finished,
                        outcome,
                        nullptr,
                        0,
                        false,
                        false,
                        fresh};
            });
        } catch (const std::system_error& e) {
            notice({i18n::fill(i18n::tr("The import cannot start: {e}."), {{"e", std::string(e.what())}})});
        }
        return;
    }
    if (b.clicked || f.closed || (keys_free() && widgets::esc_pressed())) return;
    put_back(std::move(p));
}

// The desktop's archive picker: the path typed on its second line.
void picker(Picker p) {
    std::vector<std::string> lines{std::string(i18n::tr("The game archive (7z or zip):")), ""};
    if (p.message) lines.push_back(*p.message);
    const modal_chrome::Frame f = modal_chrome::frame_bar(i18n::tr("Update the game"), lines, false, true, 0);
    const shell::Rect field = modal_chrome::field_at(f.content, f.first_line[1]);
    widgets::text_field_sized(PATH_FIELD, p.path, false, field, field.h * 0.6f);
    const modal_chrome::Pressed b =
        modal_chrome::buttons(f.content, {std::string(i18n::tr("Import")), std::string(i18n::tr("Cancel"))});
    if ((b.clicked && b.index == 1) || f.closed || (keys_free() && widgets::esc_pressed())) return;
    if ((b.clicked && b.index == 0) || (keys_free() && widgets::enter_pressed())) {
        const std::string typed(search::unicode::trim(p.path));
        if (typed.empty() || typed.find('\0') != std::string::npos) {
            p.message = std::string(i18n::tr("That is not a 7z or zip archive."));
        } else if (auto why = pick(fs::path(typed))) {
            p.message = *why;
        } else {
            return;
        }
    }
    PICKER.slot() = std::move(p);
}

}  // namespace

uint64_t percent(uint64_t done, uint64_t all) {
    if (all == 0) return 0;
    const unsigned __int128 p = (unsigned __int128)done * 100 / all;
    return p > 100 ? 100 : uint64_t(p);
}

std::string download_text(uint64_t done, uint64_t all) {
    return i18n::fill(i18n::tr("Downloading the game: {mb} / {all} MB, {pct}%."),
                      {{"mb", one_decimal(done)}, {"all", one_decimal(all)}, {"pct", percent(done, all)}});
}

std::optional<uint64_t> scene_number(std::string_view t) {
    if (t.starts_with('+')) t.remove_prefix(1);
    if (t.empty()) return std::nullopt;
    uint64_t v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return std::nullopt;
        if (__builtin_mul_overflow(v, 10u, &v) || __builtin_add_overflow(v, uint64_t(c - '0'), &v)) return std::nullopt;
    }
    return v;
}

std::optional<uint64_t> snapshot_download_bytes() {
    const std::optional<std::string> v = scene("MORVEK_SCENE_DOWNLOADING");
    const std::optional<uint64_t> n = v ? scene_number(*v) : std::nullopt;
    if (!n) return std::nullopt;
    return uint64_t((unsigned __int128)gdrive::game().size * std::min<uint64_t>(*n, 100) / 100);
}

std::optional<uint64_t> snapshot_unpacking() {
    const std::optional<std::string> v = scene("MORVEK_SCENE_UNPACKING");
    const std::optional<uint64_t> n = v ? scene_number(*v) : std::nullopt;
    if (!n) return std::nullopt;
    return std::min<uint64_t>(*n, 100);
}

bool busy() {
    return MODAL.with_borrow([](const std::optional<Modal>& m) { return m.has_value(); }) ||
           JOB.with_borrow([](const std::optional<Job>& j) { return j.has_value(); });
}

bool open() { return busy() || PICKER.slot().has_value(); }

bool automatic() {
    const Auto a = AUTO.slot();
    return a == Auto::WaitingForCatalog || a == Auto::CatalogShown ||
           JOB.with_borrow([](const std::optional<Job>& j) { return j && j->automatic; }) ||
           snapshot_download_bytes() || snapshot_unpacking();
}

void download_window(uint64_t done, uint64_t all, const std::shared_ptr<gdrive::Progress>& progress,
                     std::string_view title) {
    const float fraction = all == 0 ? 0.0f : std::min(float(double(done) / double(all)), 1.0f);
    const modal_chrome::Frame f = modal_chrome::frame_bar(title, {download_text(done, all)}, true, true, fraction);
    if (f.bar) modal_chrome::progress_bar(*f.bar, fraction);
    const modal_chrome::Pressed b = modal_chrome::buttons(f.content, {std::string(i18n::tr("Cancel"))});
    if ((b.clicked || f.closed) && progress) progress->cancel();
}

void unpack_window(uint64_t done, uint64_t all, std::string_view title) {
    const uint64_t pct = percent(done, all);
    const std::string line = i18n::fill(i18n::tr("Unpacking… {pct}%"), {{"pct", pct}});
    const modal_chrome::Frame f = modal_chrome::frame_bar(title, {line}, true, false, float(pct) / 100);
    if (f.bar) modal_chrome::progress_bar(*f.bar, float(pct) / 100);
}

void settings_row(float x, float y, bool flag) {
    const float k = chrome::k();
    widgets::shadow_text(flag ? i18n::tr("The game is updated from the main menu.")
                              : i18n::tr("The update from an archive is not on iPhone yet."),
                         {0.93f, 0.87f, 0.75f, 0.75f}, x + 4 * k, y + 19 * k, 13 * k);
}

void modal() {
    std::optional<Modal> m =
        MODAL.with_borrow_mut([](std::optional<Modal>& s) { return std::exchange(s, std::nullopt); });
    if (m) {
        if (auto* n = std::get_if<Notice>(&*m)) {
            if (!modal_chrome::notice_window(n->title, n->lines)) put_back(std::move(*m));
        } else {
            question(std::move(std::get<Pending>(*m)));
        }
        return;
    }
    if (std::optional<Picker> p = std::exchange(PICKER.slot(), std::nullopt)) {
        picker(std::move(*p));
        return;
    }
    const bool running = JOB.with_borrow([](const std::optional<Job>& j) { return j.has_value(); });
    if (!running) {
        if (AUTO.slot() == Auto::WaitingForCatalog || AUTO.slot() == Auto::CatalogShown) {
            const modal_chrome::Frame f = modal_chrome::frame_bar(
                i18n::tr("Loading the game"), {std::string(i18n::tr("Checking the catalog…"))}, true, false, 0);
            if (f.bar) modal_chrome::progress_bar(*f.bar, 0);
        } else if (const auto bytes = snapshot_download_bytes()) {
            download_window(*bytes, gdrive::game().size, nullptr, i18n::tr("Loading the game"));
        } else if (const auto pct = snapshot_unpacking()) {
            unpack_window(*pct, 100, i18n::tr("Loading the game"));
        }
        return;
    }
    struct Shown {
        std::shared_ptr<gdrive::Progress> progress;
        uint64_t done, total, size;
        std::string label;
    };
    const Shown s = JOB.with_borrow([](const std::optional<Job>& j) {
        return Shown{j->progress, j->done->load(), j->total->load(), j->size, j->label};
    });
    if (s.progress && !s.progress->downloaded()) download_window(s.progress->bytes(), s.size, s.progress, s.label);
    else unpack_window(s.done, s.total, s.label);
}

}  // namespace ui::game_import
