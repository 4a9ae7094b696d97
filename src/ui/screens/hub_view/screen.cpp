#include "ui/screens/hub_view/screen.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <type_traits>
#include <unordered_map>

#include "core/budget/budget.hpp"
#include "core/diag/log.hpp"
#include "core/diag/secret.hpp"
#include "core/diag/thread.hpp"
#include "services/hub/guards.hpp"
#include "services/hub/local_dir.hpp"
#include "services/hub/mods/folders.hpp"
#include "services/hub/picture.hpp"
#include "services/hub/plan.hpp"
#include "services/hub/repair.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/lang.hpp"
#include "core/i18n/tr.hpp"
#include "core/search/unicode.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/chrome/steel.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/draw/chrome/image.hpp"
#include "ui/kit/layers/holiday/holiday.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/kit/layers/holiday/sleigh.hpp"
#include "ui/screens/hub_view/hub_view.hpp"
#include "ui/screens/launch/launch.hpp"
#include "ui/kit/reports/saves_move/saves_move.hpp"
#include "ui/kit/controls/widgets/buttons.hpp"
#include "ui/kit/controls/widgets/fields.hpp"
#include "ui/kit/controls/widgets/scrollbar.hpp"
#include "ui/kit/controls/widgets/shapes.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"

namespace ui::hub_view {

namespace fs = std::filesystem;
using shell::Color;
using shell::Rect;

namespace {

constexpr Color ACCENT{1.0f, 0.82f, 0.42f, 1}, PARCHMENT{0.96f, 0.91f, 0.76f, 1}, GREEN{0.55f, 0.88f, 0.45f, 1},
    RED{1.0f, 0.33f, 0.25f, 1}, MUTED{0.85f, 0.8f, 0.68f, 1}, PLACE{0.85f, 0.8f, 0.68f, 0.8f};

std::string lang_code() { return i18n::lang() == i18n::Lang::Russian ? "ru" : "en"; }
bool english() { return i18n::lang() != i18n::Lang::Russian; }

hub::Date today() {
    const auto d = holiday::today();
    return {d.year, d.month, d.day};
}

// One result sent from a detached worker; a worker that cannot start is
// said on the message line.
template <class T, class F>
std::optional<std::future<T>> run_job(HubView& v, const char* name, F body) {
    auto promise = std::make_shared<std::promise<T>>();
    std::future<T> f = promise->get_future();
    try {
        diag::spawn(name, [promise, body = std::move(body)]() mutable { promise->set_value(body()); }).detach();
    } catch (const std::system_error& e) {
        v.message = std::pair{i18n::fill(i18n::tr("The hub's work could not start: {e}."), {{"e", e.what()}}), true};
        return std::nullopt;
    }
    return f;
}

template <class T>
std::optional<T> take(std::optional<std::future<T>>& rx) {
    if (!rx || !budget::landed(*rx)) return std::nullopt;
    try {
        T v = rx->get();
        rx.reset();
        return v;
    } catch (const std::future_error&) {
        // The worker ended without a result: as good as none yet.
        return std::nullopt;
    }
}

std::string kind_name(hub::Kind k) {
    switch (k) {
        case hub::Kind::Map: return std::string(i18n::tr("Map"));
        case hub::Kind::Campaign: return std::string(i18n::tr("Campaign"));
        default: return std::string(i18n::tr("Mod"));
    }
}

std::string title_of(const hub::Catalog& c, const std::string& id) {
    const hub::Entry* e = c.entry(id);
    return e ? e->title.get(english()) : id;
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

}  // namespace

std::optional<std::string> keep_pick(const std::optional<std::string>& pick, const hub::Catalog& catalog) {
    const hub::Date d = today();
    if (pick)
        if (const hub::Entry* e = catalog.entry(*pick); e && e->visible_on(d)) return pick;
    for (const hub::Entry& e : catalog.entries)
        if (e.visible_on(d)) return e.id;
    return std::nullopt;
}

std::pair<std::string, Color> state(const hub::Catalog& catalog, const hub::Installed& installed,
                                    const hub::Entry& entry) {
    const bool has = installed.has(entry.id);
    if (entry.requires_.empty())
        return has ? std::pair{std::string(i18n::tr("Installed")), GREEN} : std::pair{std::string(), PARCHMENT};
    std::vector<std::string> required;
    for (const std::string& r : entry.requires_) required.push_back(title_of(catalog, r));
    std::vector<std::string> to_install;
    if (!has) {
        auto plan = hub::plan_install(catalog, installed, entry.id);
        if (!plan) return {std::string(i18n::tr("Can't be installed")), RED};
        for (size_t i = 0; i + 1 < plan->size(); ++i) to_install.push_back(title_of(catalog, (*plan)[i]));
    }
    const i18n::Lang l = i18n::lang();
    if (!to_install.empty())
        return {i18n::fill(i18n::tr_in(l, to_install.size() == 1 ? "Needs mod: {names}" : "Needs mods: {names}"),
                           {{"names", joined(to_install)}}),
                ACCENT};
    return {i18n::fill(i18n::tr_in(l, required.size() == 1 ? "For mod: {names}" : "For mods: {names}"),
                       {{"names", joined(required)}}),
            PARCHMENT};
}

namespace {

// The entry's lowered texts; `index` finds a required id's entry.
template <class Find>
SearchTexts::Row row_of(const hub::Entry& e, Find index) {
    using search::unicode::lower;
    SearchTexts::Row row{lower(e.title.ru), lower(e.title.en), lower(e.author), {}};
    for (const std::string& r : e.requires_) {
        row.needs.push_back(lower(r));
        if (const hub::Entry* re = index(r)) {
            row.needs.push_back(lower(re->title.ru));
            row.needs.push_back(lower(re->title.en));
        }
    }
    return row;
}

bool row_matches(const SearchTexts::Row& row, std::string_view needle) {
    if (needle.empty()) return true;
    const auto has = [&](const std::string& hay) { return hay.find(needle) != std::string::npos; };
    return has(row.ru) || has(row.en) || std::any_of(row.needs.begin(), row.needs.end(), has) || has(row.author);
}

}  // namespace

SearchTexts SearchTexts::of(const hub::Catalog& catalog) {
    // The first entry of an id stands for it, as Catalog::entry finds it.
    std::unordered_map<std::string_view, const hub::Entry*> by_id;
    for (const hub::Entry& e : catalog.entries) by_id.try_emplace(e.id, &e);
    const auto index = [&](const std::string& id) -> const hub::Entry* {
        const auto it = by_id.find(id);
        return it == by_id.end() ? nullptr : it->second;
    };
    SearchTexts out;
    out.rows.reserve(catalog.entries.size());
    for (const hub::Entry& e : catalog.entries) out.rows.push_back(row_of(e, index));
    return out;
}

std::vector<const hub::Entry*> visible_entries(const hub::Catalog& catalog, const SearchTexts& texts, unsigned tab,
                                               std::string_view search) {
    const hub::Date d = today();
    const std::string needle = search::unicode::lower(search::unicode::trim(search));
    std::vector<size_t> shown;
    for (size_t i = 0; i < catalog.entries.size() && i < texts.rows.size(); ++i) {
        const hub::Entry& e = catalog.entries[i];
        if (!e.visible_on(d)) continue;
        if (tab >= 1 && tab <= 3 && unsigned(e.kind) != tab - 1) continue;
        if (row_matches(texts.rows[i], needle)) shown.push_back(i);
    }
    std::stable_sort(shown.begin(), shown.end(), [&](size_t a, size_t b) {
        return hub::by_rating(catalog.entries[a], catalog.entries[b], texts.rows[a].ru, texts.rows[b].ru) < 0;
    });
    std::vector<const hub::Entry*> out;
    out.reserve(shown.size());
    for (const size_t i : shown) out.push_back(&catalog.entries[i]);
    return out;
}

const SearchTexts* HubView::shown_texts() {
    const hub::Catalog* c = shown();
    if (!c) return nullptr;
    if (!texts) texts = SearchTexts::of(*c);
    return &*texts;
}

std::string update_label(const hub::Entry& entry, std::string_view lang) {
    std::uint64_t bytes = 0;
    // Sizes from the catalog: a sum past 64 bits stays at the largest.
    for (const hub::FileRef* f : entry.files_for(lang))
        bytes = f->size > std::numeric_limits<std::uint64_t>::max() - bytes ? std::numeric_limits<std::uint64_t>::max()
                                                                            : bytes + f->size;
    char mb[32];
    std::snprintf(mb, sizeof mb, "%.1f", double(bytes) / 1e6);
    return i18n::fill(i18n::tr("Update ({size})"), {{"size", i18n::fill(i18n::tr("{mb} MB"), {{"mb", mb}})}});
}

std::string shown_error(const std::string& error) {
    if (error == "stalled")
        return i18n::fill(i18n::tr("The hub's download stopped: no data for {seconds} seconds. Check the internet or "
                                   "try again later."),
                          {{"seconds", "30"}});
    return error;
}

HubView HubView::make() {
    HubView v;
    if (const auto dir = hub::local_dir()) v.hub = hub::Hub(hub::Source::from_env(), *dir);
    std::optional<hub::Catalog> start =
        launch::first_catalog() && launch::FETCHED_AT.has() ? launch::first_catalog() : std::optional<hub::Catalog>();
    if (!start)
        if (auto r = launch::RETRIED.get()) start = r->first;
    if (!start || !v.hub) {
        v.reload();
        return v;
    }
    v.installed = v.hub->installed();
    v.pick = keep_pick(std::nullopt, *start);
    v.show(std::move(*start));
    v.compute_updates();
    return v;
}

HubView HubView::on_mods() {
    HubView v = make();
    v.tab = 3;
    return v;
}

void HubView::compute_updates() {
    // Read whenever the installed list or the catalog changes, never per frame.
    active_mod = hub ? hub::mods::active_mod(hub->dir) : std::nullopt;
    updates.clear();
    const hub::Catalog* c = shown();
    if (!hub || !c) return;
    for (const auto& [id, rec] : installed.entries)
        if (hub::update_available(hub->dir, *c, installed, id, lang_code())) updates.insert(id);
}

void HubView::reload() {
    if (!hub) {
        catalog = std::string(i18n::tr("No folder for the hub."));
        return;
    }
    const hub::Hub copy = *hub;
    installed = copy.installed();
    offline = false;
    if (!shown()) {
        if (auto cached = copy.cached_catalog()) {
            pick = keep_pick(pick, *cached);
            show(std::move(*cached));
        } else {
            catalog = std::monostate{};
        }
    }
    compute_updates();
    catalog_rx = run_job<Fetch>(*this, "hub-catalog", [copy] { return copy.fetch_catalog(); });
}

void HubView::poll() {
    if (auto got = take(catalog_rx)) {
        if (!*got) {
            if (!shown()) {
                catalog = got->error();
            } else {
                diag::log("hub: the catalog is not fetched, the saved list stays: " + got->error());
                offline = true;
            }
        } else {
            offline = false;
            if (!shown() || !(*shown() == **got)) {
                pick = keep_pick(pick, **got);
                show(std::move(**got));
            }
        }
        compute_updates();
    }
    if (auto done = take(jobs)) {
        const auto refresh = [&] {
            if (hub) {
                installed = hub->installed();
                compute_updates();
            } else {
                updates.clear();
            }
            changed = true;
        };
        refresh();
        std::visit(
            [&](auto& d) {
                using D = std::decay_t<decltype(d)>;
                if constexpr (std::is_same_v<D, Done::Installed>) {
                    if (!d.ids) return void(message = std::pair{shown_error(d.ids.error()), true});
                    audio::cue(0);
                    message = std::pair{i18n::fill(i18n::tr("Installed: {names}"), {{"names", titles(*d.ids)}}), false};
                } else {
                    if (!d.id) return void(message = std::pair{shown_error(d.id.error()), true});
                    const bool update = std::is_same_v<D, Done::Updated>;
                    if (update) {
                        audio::cue(0);
                        updated.push_back(*d.id);
                    }
                    message = std::pair{i18n::fill(i18n::tr(update ? "Updated: {names}" : "Removed: {names}"),
                                                   {{"names", titles({*d.id})}}),
                                        false};
                }
            },
            done->is);
    }
}

void HubView::start(Job job, const std::string& id) {
    if (!hub || !shown()) return;
    const hub::Hub h = *hub;
    const hub::Catalog c = *shown();
    const bool russian = i18n::lang() == i18n::Lang::Russian;
    message.reset();
    jobs = run_job<Done>(*this, "hub-job", [h, c, id, russian, job]() -> Done {
        switch (job) {
            case Job::Install: return {Done::Installed{h.install(c, id, russian)}};
            case Job::Update: {
                auto r = h.install(c, id, russian);
                if (!r) return {Done::Updated{base::err(std::move(r).error())}};
                return {Done::Updated{id}};
            }
            default: {
                auto r = h.remove(c, id);
                if (!r) return {Done::Removed{base::err(std::move(r).error())}};
                return {Done::Removed{id}};
            }
        }
    });
}

std::string HubView::titles(const std::vector<std::string>& ids) const {
    std::vector<std::string> names;
    for (const std::string& id : ids) names.push_back(shown() ? title_of(*shown(), id) : id);
    return joined(names);
}

void HubView::stage(unsigned t, const std::optional<std::string>& p) {
    tab = std::min(t, 3u);
    pick = p;
    if (const hub::Catalog* c = shown()) pick = keep_pick(pick, *c);
    details_open = p.has_value();
    compute_updates();
}

namespace {

struct Layout {
    float k, ts, p, g, tab_h, b, r, L, A, main, small;
    bool phone, narrow;
};

constexpr Color GOLD{0.85f, 0.7f, 0.35f, 1}, CHIP_FILL{0, 0, 0, 0.35f};

Color with_alpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

std::string languages_line(const hub::Entry& e) {
    std::vector<std::string> langs;
    for (const std::string& code : e.languages)
        langs.push_back(code == "ru"   ? std::string(i18n::tr("Russian"))
                        : code == "en" ? std::string(e.machine_translated ? i18n::tr("English (machine translation)")
                                                                          : i18n::tr("English"))
                                       : code);
    return i18n::fill(i18n::tr("Languages: {list}"), {{"list", joined(langs)}});
}

// The narrow head's chips: kind, version, date, rating and test status,
// rows centred in the width. Gives y below them.
float chips(float x, float y, float W, float s, float k, float small, const hub::Entry& e) {
    std::vector<std::pair<std::string, Color>> labels{{kind_name(e.kind), MUTED}};
    if (!search::unicode::trim(e.version).empty()) labels.push_back({"v" + e.version, MUTED});
    if (!e.added.empty()) labels.push_back({e.added, MUTED});
    if (e.rating)
        labels.push_back({"+" + std::to_string(e.rating->up) + " / -" + std::to_string(e.rating->down), GREEN});
    static constexpr std::pair<const char*, Color> STATUS[] = {
        {"Works fully", GREEN}, {"Works partly", ACCENT}, {"Does not start", RED}, {"Not checked yet", MUTED}};
    const auto& [status, colour] = STATUS[std::min<size_t>(size_t(e.status), 3)];
    labels.push_back({std::string(i18n::tr(status)), colour});
    std::vector<std::string> texts;
    for (const auto& l : labels) texts.push_back(l.first);
    const std::vector<float> widths = label_widths(texts, small, 10 * s, W);
    const float h = std::round(1.8f * small), gap = 8 * s;
    // Rows of chip indices.
    std::vector<std::vector<size_t>> rows{{}};
    float row_w = 0;
    for (size_t i = 0; i < labels.size(); ++i) {
        if (!rows.back().empty() && row_w + gap + widths[i] > W) rows.push_back({}), row_w = 0;
        row_w += (rows.back().empty() ? 0 : gap) + widths[i];
        rows.back().push_back(i);
    }
    float top = y - small;
    for (const auto& row : rows) {
        float rw = 0;
        for (size_t i : row) rw += widths[i];
        rw += gap * float(row.size() - 1);
        float cx = x + (W - rw) / 2;
        for (size_t i : row) {
            const Rect chip{cx, top, widths[i], h};
            chrome::fill(chip, CHIP_FILL);
            chrome::outline(chip, 2 * k, with_alpha(GOLD, 0.55f));
            // Smaller sizes first, then an ellipsis.
            const float room = chip.w - 20 * s;
            float size = small;
            while (size > std::max(0.7f * small, 9.0f) && widgets::measure(labels[i].first, size).width > room)
                size -= 1;
            const std::string shown = widgets::ellipsize(labels[i].first, room, size);
            widgets::shadow_text(shown, labels[i].second, chip.x + 10 * s, chip.y + h / 2 + 0.35f * small, size);
            cx += widths[i] + gap;
        }
        top += h + gap;
    }
    return top - gap + small + 14 * s;
}

// The details of the entry, top to bottom; the content height.
float details(Rect area, const Layout& l, const hub::Entry& e, const HubView& v, const hub::Catalog& c) {
    const float s = l.k * l.ts, x = area.x, W = area.w;
    const float heading = std::round((l.narrow ? 28 : 18) * s), small = l.narrow ? std::round(15 * s) : l.small;
    const float body = l.narrow ? std::round(16 * s) : l.main, step = (l.narrow ? 22 : 18) * s,
                para = (l.narrow ? 24 : 19) * s;
    const std::string title = e.title.get(english());
    const bool has = v.installed.has(e.id);
    const chrome::Texture* tex = v.preview && v.preview->texture ? &*v.preview->texture : nullptr;
    float y = area.y;
    if (!l.narrow) {
        if (e.picture || e.preview) {
            const float pw = tex ? float(tex->w) : 16, ph = tex ? float(tex->h) : 9;
            const float scale = std::min(W / pw, std::min(150 * l.k, 0.4f * area.h) / ph);
            const Rect pic{x, area.y, pw * scale, ph * scale};
            if (tex) chrome::tex(*tex, pic, {1, 1, 1, 1});
            else chrome::fill(pic, {0.05f, 0.04f, 0.03f, 0.8f});
            y = pic.y + pic.h + 16 * l.k;
        } else {
            y = area.y + 22 * s;
        }
        widgets::text_fit(title, ACCENT, x, y, W, heading);
        y += 22 * s;
        std::string by = i18n::fill(search::unicode::trim(e.version).empty()
                                        ? i18n::tr("{kind} by {author}")
                                        : i18n::tr("{kind} by {author}, version {version}"),
                                    {{"kind", kind_name(e.kind)}, {"author", e.author}, {"version", e.version}});
        if (!e.added.empty()) by += " · " + e.added;
        widgets::text_fit(by, MUTED, x, y, W, small);
        y += step;
        if (e.rating) {
            widgets::text_fit(
                i18n::fill(i18n::tr("Rating on the Morvek chat: +{up} / -{down}"),
                           {{"up", std::to_string(e.rating->up)}, {"down", std::to_string(e.rating->down)}}),
                MUTED, x, y, W, small);
            y += step;
        }
        const auto [status, colour] = status_line(e);
        for (const std::string& line : wrap_long(status, W, small)) {
            widgets::shadow_text(line, colour, x, y, small);
            y += step;
        }
    } else {
        if (!e.picture && !e.preview) {
            y = area.y + 22 * s;
            qm_font::with_face(qm_font::Face::Title, [&] {
                for (const std::string& line : wrap_long(title, W, heading)) {
                    const float lw = widgets::measure(line, heading).width;
                    widgets::shadow_text(line, ACCENT, x + (W - lw) / 2, y, heading);
                    y += 30 * s;
                }
            });
        } else {
            const std::optional<chrome::Texture> picture = tex ? std::optional<chrome::Texture>(*tex) : std::nullopt;
            y = area.y + hero({x, area.y, W, area.h}, picture, title, 0.45f * area.h, l.k, s) + 34 * s;
        }
        const std::string author = i18n::fill(i18n::tr("Author: {author}"), {{"author", e.author}});
        const float aw = std::min(widgets::measure(author, small).width, W - 68 * s);
        const float ax = x + (W - aw) / 2;
        widgets::shadow_text(widgets::ellipsize(author, aw, small), MUTED, ax, y, small);
        const float rule_y = y - 0.35f * small;
        chrome::fill({ax - 10 * s - 24 * s, rule_y, 24 * s, l.k}, with_alpha(GOLD, 0.7f));
        chrome::fill({ax + aw + 10 * s, rule_y, 24 * s, l.k}, with_alpha(GOLD, 0.7f));
        y += step + 6 * s;
        y = chips(x, y, W, s, l.k, small, e);
        if ((e.status == hub::Status::Partial || e.status == hub::Status::Broken)) {
            const std::string note(search::unicode::trim(e.status_note.get(english())));
            if (!note.empty())
                for (const std::string& line : wrap_long(note, W, small)) {
                    widgets::shadow_text(line, e.status == hub::Status::Partial ? ACCENT : RED, x, y, small);
                    y += step;
                }
        }
    }
    if (e.kind == hub::Kind::Campaign) {
        widgets::text_fit(i18n::fill(i18n::tr("Chapters: {n}"), {{"n", std::to_string(e.map_count())}}), MUTED, x, y, W,
                          small);
        y += step;
    }
    if (e.kind != hub::Kind::Mod) {
        widgets::text_fit(languages_line(e), MUTED, x, y, W, small);
        y += step;
    }
    if (!has)
        if (auto plan = hub::plan_install(c, v.installed, e.id); !plan) {
            y += 4 * s;
            const std::string m = i18n::fill(plan.error().what == hub::PlanError::What::Missing
                                                 ? i18n::tr("Can't be installed: the hub has no mod «{m}».")
                                                 : i18n::tr("Can't be installed: mods need each other («{m}»)."),
                                             {{"m", plan.error().id}});
            for (const std::string& line : wrap_long(m, W, small)) {
                widgets::shadow_text(line, RED, x, y, small);
                y += l.narrow ? step : 16 * s;
            }
        }
    if (!e.requires_.empty()) {
        y += 8 * s;
        widgets::shadow_text(i18n::tr("Needs:"), PARCHMENT, x, y, body);
        y += para;
        for (const std::string& r : e.requires_) {
            const hub::Entry* re = c.entry(r);
            const bool in = v.installed.has(r);
            const std::string st(re ? (in ? i18n::tr("installed") : i18n::tr("will be installed too"))
                                    : i18n::tr("not in the hub"));
            const Color col = re ? (in ? GREEN : ACCENT) : RED;
            widgets::text_fit("• " + (re ? re->title.get(english()) : r) + ": " + st, col, x + 8 * l.k, y, W - 8 * l.k,
                              small);
            y += l.narrow ? step : 19 * s;
        }
    }
    y += 10 * s;
    const std::string about(search::unicode::trim(e.about.get(english())));
    const std::string desc(search::unicode::trim(e.description.get(english())));
    if (!(l.narrow && about.empty() && desc.empty())) {
        if (l.narrow) {
            // A divider: two gold lines and a small diamond between them.
            const float dy = y - 4 * s, mid = x + W / 2, d = 5 * s;
            chrome::fill({x, dy, std::max(mid - 6 * s - d - x, 0.0f), l.k}, with_alpha(GOLD, 0.6f));
            chrome::fill({mid + d + 6 * s, dy, std::max(x + W - (mid + d + 6 * s), 0.0f), l.k}, with_alpha(GOLD, 0.6f));
            const Color diamond = with_alpha(GOLD, 0.9f);
            widgets::triangle({mid - d, dy}, {mid, dy - d}, {mid + d, dy}, diamond);
            widgets::triangle({mid - d, dy}, {mid + d, dy}, {mid, dy + d}, diamond);
            y += 18 * s;
        }
        const std::string& text = about.empty() ? desc : about;
        for (const std::string& line : wrap_long(text, W, body)) {
            widgets::shadow_text(line, PARCHMENT, x, y, body);
            y += para;
        }
        if (!about.empty() && !desc.empty()) {
            if (l.narrow) {
                widgets::text_fit(i18n::tr("From the author's post"), ACCENT, x, y + 14 * s, W, small);
                y += 14 * s + step;
                for (const std::string& line : wrap_long(desc, W, small)) {
                    widgets::shadow_text(line, MUTED, x, y, small);
                    y += step;
                }
            } else {
                widgets::text_fit(i18n::tr("From the author's post"), ACCENT, x, y + 8 * s, W, l.small);
                y += 26 * s;
                for (const std::string& line : wrap_long(desc, W, l.small)) {
                    widgets::shadow_text(line, MUTED, x, y, l.small);
                    y += 16 * s;
                }
            }
        }
    }
    if (e.kind == hub::Kind::Mod) {
        y += 8 * s;
        for (const std::string& line : wrap_long(
                 i18n::tr("A mod is played from the new game window's Mod list, over the base game."), W, small)) {
            widgets::shadow_text(line, MUTED, x, y, small);
            y += l.narrow ? step : 16 * s;
        }
    } else if (has) {
        y += 8 * s;
        widgets::text_fit(i18n::tr("Its maps are in the new game's list."), GREEN, x, y, W, small);
        y += step;
    }
    if (has) {
        const auto needing = hub::needed_by(c, v.installed, e.id);
        if (!needing.empty()) {
            y += 8 * s;
            widgets::text_fit(i18n::fill(i18n::tr("Needed by: {names}"), {{"names", v.titles(needing)}}), ACCENT, x, y,
                              W, small);
            y += step;
        }
    }
    return y - area.y + 8 * s;
}

// The picture of the selected entry: from the hub's cache, else fetched on a worker.
void ensure_preview(HubView& v, const hub::Entry& e) {
    const std::optional<hub::FileRef>& file = e.picture ? e.picture : e.preview;
    const std::string key = file ? e.id + ":" + file->sha256 : e.id;
    if (!v.preview || v.preview->key != key) {
        v.preview = Preview{key, std::nullopt, std::nullopt};
        if (!v.hub || !file) return;
        const fs::path cached = hub::preview_path(v.hub->dir, *file);
        std::error_code ec;
        if (fs::is_regular_file(cached, ec)) {
            v.preview->texture = load_texture(cached);
            return;
        }
        const hub::Hub h = *v.hub;
        v.preview->rx = run_job<base::Result<fs::path, std::string>>(v, "hub-preview",
                                                                     [h, f = *file] { return h.cache_preview(f); });
        return;
    }
    if (auto got = take(v.preview->rx)) {
        if (!*got) {
            diag::log("hub: the picture of " + diag::shown(e.id) + " is not shown: " + diag::shown(got->error()));
            return;
        }
        v.preview->texture = load_texture(**got);
    }
}

bool search_focused() {
    const uint64_t id = widgets::field_id("hub-search");
    return widgets::FOCUS.with_borrow([&](const std::optional<widgets::Focus>& f) { return f && f->id == id; });
}

bool job_may_start() {
    if (saves_move::busy()) {
        diag::log("saves move: the start waits until the folder is read");
        return false;
    }
    return true;
}

}  // namespace

bool frame(HubView& v) {
    v.poll();
    const shell::Size scr = widgets::screen_size();
    const bool phone = display::DP > 0;
    const float k = phone ? float(display::DP) : chrome::k();
    const float ts = std::max(float(display::TEXT_SIZE), 1.0f);
    Rect win;
    if (phone) {
        // Clear of a notch and of the bottom bar's strip; the desktop's wide
        // screen at a density of 1 has neither.
        const float m = 6 * k;
        const bool form = display::phone_form(k, float(scr.w), float(scr.h));
        const display::Insets in = form ? display::safe_area() : display::Insets{};
        const float bar = form ? chrome::bar_height() : 0;
        win = {in.left + m, in.top + m, float(scr.w) - in.left - in.right - 2 * m, float(scr.h) - in.top - bar - 2 * m};
    } else {
        const float w = 900 * k, h = 560 * k;
        win = {(float(scr.w) - w) / 2, std::max(std::min(150 * k, float(scr.h) - h), 0.0f), w, h};
    }
    const float old_k = std::exchange(display::WINDOW_K, phone ? k : 0);
    const game_look::WindowOut out = game_look::window_styled(win, i18n::tr("Maps and mods"), 0, true);
    const Rect c = out.content;
    Layout l{};
    l.k = k, l.ts = ts, l.phone = phone;
    l.narrow = phone && c.w < 560 * k;
    l.p = 10 * k, l.g = (phone ? 8 : 4) * k;
    l.tab_h = (phone ? 44 : 26) * k * ts, l.b = (phone ? 44 : 30) * k * ts;
    l.r = (l.narrow ? 58 : phone ? 46 : 34) * k * ts;
    l.L = l.narrow ? c.w - 2 * l.p : phone ? std::min(0.6f * c.w, 600 * k) : 380 * k;
    l.A = l.narrow ? l.L - 140 * k * ts - l.g : 220 * k * ts;
    l.main = std::round(14 * k * ts), l.small = std::round(12 * k * ts);
    const float lx = c.x + l.p, ty = c.y + l.p, by = c.y + c.h - l.p - l.b;
    const unsigned per_row = l.narrow ? 2 : 4;
    const float tab_block = l.narrow ? 2 * l.tab_h + l.g : l.tab_h;
    const float lt = ty + l.g + tab_block + (l.narrow ? l.tab_h : 0) + 8 * k;
    const float under = (l.narrow ? 40 : 16) * k;
    const unsigned n = unsigned(std::max(std::floor((by - under - lt) / l.r), 1.0f));
    const hub::Catalog* cat = v.shown();
    const bool details_only = l.narrow && v.details_open && v.pick;
    bool leave = out.closed;

    bool search_had_focus = false;
    std::vector<const hub::Entry*> list = cat ? visible_entries(*cat, *v.shown_texts(), v.tab, v.search)
                                              : std::vector<const hub::Entry*>();
    if (!details_only) {
        const Rect lr{lx, lt, l.L, float(n) * l.r};
        chrome::surface_alpha(lr, 3, 1.0f);
        chrome::text_box_sides(lr);
        chrome::text_box_frame(lr);
        static constexpr const char* TABS[] = {"All", "Maps", "Campaigns", "Mods"};
        const float cell = l.L / float(per_row);
        for (unsigned i = 0; i < 4; ++i) {
            const Rect tr{lx + cell * float(i % per_row), ty + (l.tab_h + l.g) * float(i / per_row), cell - l.g,
                          l.tab_h};
            const bool chosen = phone ? widgets::button_sounding(i18n::tr(TABS[i]), true, 0, 0, tr)
                                      : widgets::toggle_button(i18n::tr(TABS[i]), v.tab == i, tr);
            if (phone && v.tab == i) chrome::outline(tr, 3, ACCENT);
            if (chosen && v.tab != i) v.tab = i, v.first_row = 0;
        }
        // The search field.
        Rect sr;
        if (l.narrow) sr = {lx, ty + tab_block + l.g, l.L - l.tab_h - l.g, l.tab_h};
        else {
            const float x = lx + 150 * k * ts + 140 * k * ts + l.g;
            sr = {x, by, c.x + c.w - l.p - l.A - l.g - x - l.b - l.g, l.b};
        }
        const std::string before = v.search;
        // The field gives its focus up on Escape as it draws: asked before.
        search_had_focus = search_focused();
        const float sf = phone ? std::round(16 * k * ts) : 17;
        qm_font::legacy_metrics_if(phone, [&] {
            widgets::text_field_sized("hub-search", v.search, false, sr, sf);
            if (v.search.empty() && !search_focused())
                widgets::text_fit(i18n::tr("Search…"), {0.85f, 0.8f, 0.68f, 0.7f}, sr.x + 8 * k,
                                  sr.y + sr.h / 2 + 0.35f * sf, sr.w - 16 * k, sf);
        });
        if (!v.search.empty() && game_look::close_button(false, sr.x + sr.w + l.g, sr.y, sr.h)) v.search.clear();
        if (v.search != before) v.first_row = 0;

        const float nx = lx + 12 * k, ny = lt + 26 * k;
        if (std::holds_alternative<std::monostate>(v.catalog)) {
            widgets::text(i18n::tr("Reading the hub…"), PARCHMENT, nx, ny, l.main);
        } else if (const auto* failed = std::get_if<std::string>(&v.catalog)) {
            const std::string text =
                *failed == "no address answered for the catalog"
                    ? std::string(i18n::tr("The catalog can't be read from any address (GitHub, the Morvek server). "
                                           "Check the internet."))
                : *failed == hub::NOT_CONFIGURED
                    ? std::string(i18n::tr("The hub's catalog is not configured in this build of Morvek."))
                    : i18n::fill(i18n::tr("The hub can't be read: {e}"), {{"e", *failed}});
            const auto lines = wrap_long(text, l.L - 24 * k, l.main);
            for (size_t i = 0; i < lines.size(); ++i) widgets::text(lines[i], RED, nx, ny + 20 * k * float(i), l.main);
        } else {
            const unsigned m = unsigned(list.size());
            const unsigned top = m > n ? m - n : 0;
            const float strip = m > n ? 4 * k + (phone ? 24 : 12) * k : 0;
            const Rect area{lx, lt, l.L - strip, float(n) * l.r};
            widgets::swipe_rows(area, l.r);
            if (widgets::pointer_in(area.x, area.y, area.w, area.h) && !widgets::BLOCKED.slot()) {
                const float wheel = widgets::wheel();
                if (wheel < 0 && v.first_row < top) ++v.first_row;
                if (wheel > 0 && v.first_row > 0) --v.first_row;
            }
            const DragResult dragged =
                drag_frame(v.list_drag, area, float(v.first_row), l.r, float(top), float(scr.h) * 12 / 1080);
            v.first_row = unsigned(std::clamp(std::round(dragged.value), 0.0f, float(top)));
            if (m > n) {
                size_t first = v.first_row;
                widgets::scrollbar({lx + l.L - 2 * k - (phone ? 24 : 12) * k, lt + 2 * k, (phone ? 24 : 12) * k,
                                    float(n) * l.r - 4 * k},
                                   first, n, m);
                v.first_row = unsigned(std::min<size_t>(first, top));
            }
            if (dragged.tapped) {
                const unsigned i = v.first_row + unsigned(std::max(std::floor((dragged.y - lt) / l.r), 0.0f));
                if (i < m) {
                    if (v.pick != list[i]->id) audio::cue(0);
                    v.pick = list[i]->id;
                    v.details_open = true;
                }
            }
            // Narrow rows keep the font layer's legacy metrics.
            qm_font::legacy_metrics_if(l.narrow, [&] {
                for (unsigned i = v.first_row; i < std::min(m, v.first_row + n); ++i) {
                    const hub::Entry& e = *list[i];
                    const Rect rr{lx + 2 * k, lt + k + float(i - v.first_row) * l.r, l.L - 4 * k - strip, l.r - 2 * k};
                    const bool selected = v.pick == e.id;
                    row_paint(rr, selected);
                    auto [label, colour] = v.updates.count(e.id)
                                               ? std::pair{std::string(i18n::tr("Update available")), ACCENT}
                                               : state(*cat, v.installed, e);
                    const Color tc = selected ? ACCENT : PARCHMENT;
                    const float tx = rr.x + 6 * k;
                    if (l.narrow) {
                        widgets::text_fit(e.title.get(english()), tc, tx, rr.y + 23 * k * ts, rr.w - 12 * k,
                                          std::round(16 * k * ts));
                        if (!label.empty())
                            widgets::shadow_text(widgets::ellipsize(label, rr.w - 12 * k, std::round(14 * k * ts)),
                                                 colour, tx, rr.y + 44 * k * ts, std::round(14 * k * ts));
                    } else {
                        float lw = 0;
                        if (!label.empty()) {
                            label = widgets::ellipsize(label, rr.w / 2, l.small);
                            lw = widgets::measure(label, l.small).width;
                            widgets::shadow_text(label, colour, rr.x + rr.w - 6 * k - lw, rr.y + 15 * k * ts, l.small);
                        }
                        widgets::text_fit(e.title.get(english()), tc, tx, rr.y + 15 * k * ts,
                                          rr.w - 12 * k - (label.empty() ? 0 : lw + 8 * k), l.main);
                        std::string second = kind_name(e.kind) + " · " + e.author;
                        if (e.rating)
                            second += " · +" + std::to_string(e.rating->up) + " / -" + std::to_string(e.rating->down);
                        widgets::text_fit(second, MUTED, tx, rr.y + 29 * k * ts, rr.w - 12 * k, l.small);
                    }
                }
            });
            if (m == 0)
                widgets::text(search::unicode::trim(v.search).empty() ? i18n::tr("Nothing here yet.")
                                                                      : i18n::tr("Nothing matches the search."),
                              PARCHMENT, nx, ny, l.main);
        }
    }

    // The details pane and its action buttons.
    const hub::Entry* picked = cat && v.pick ? cat->entry(*v.pick) : nullptr;
    if (picked && (!l.narrow || details_only)) {
        const Rect pane = l.narrow ? Rect{lx, ty, l.L, by - 40 * k - ty}
                                   : Rect{lx + l.L + 16 * k, ty, c.x + c.w - l.p - (lx + l.L + 16 * k), by - l.p - ty};
        ensure_preview(v, *picked);
        if (v.pick != v.pane_for) v.pane_for = v.pick, v.pane_offset = 0, v.pane_height = 0;
        const float strip =
            pane_scroll(v.pane_offset, v.pane_drag, pane, phone, std::max(v.pane_height - pane.h, 0.0f), k);
        {
            widgets::Clip clip(pane);
            v.pane_height = qm_font::legacy_metrics_if(l.narrow, [&] {
                return details({pane.x, pane.y - v.pane_offset, pane.w - strip, pane.h}, l, *picked, v, *cat);
            });
        }
        const bool idle = !v.jobs;
        const float right = pane.x + pane.w;
        const Rect main{right - l.A, by, l.A, l.b};
        const bool has = v.installed.has(picked->id);
        if (has) {
            // Nor is the mod in play removed: the game is loaded from its folder.
            const bool needed = !hub::needed_by(*cat, v.installed, picked->id).empty() ||
                                (picked->kind == hub::Kind::Mod && v.active_mod == picked->id);
            Rect remove = main, update{right - 2 * l.A - 8 * k * ts, by, l.A, l.b};
            if (l.narrow) {
                const float half = (l.A - 8 * k * ts) / 2;
                update = {main.x, by, half, l.b};
                remove = {main.x + half + 8 * k * ts, by, half, l.b};
            }
            if (v.updates.count(picked->id) &&
                widgets::button(l.narrow ? std::string(i18n::tr("Update")) : update_label(*picked, lang_code()), idle,
                                update) &&
                job_may_start())
                v.start(Job::Update, picked->id);
            if (widgets::button(i18n::tr("Remove"), idle && !needed, remove) && job_may_start())
                v.start(Job::Remove, picked->id);
        } else {
            auto plan = hub::plan_install(*cat, v.installed, picked->id);
            const std::string label = plan && plan->size() > 1 ? i18n::fill(i18n::tr("Install (+{n})"),
                                                                            {{"n", std::to_string(plan->size() - 1)}})
                                                               : std::string(i18n::tr("Install"));
            if (widgets::button(label, idle && static_cast<bool>(plan), main) && job_may_start())
                v.start(Job::Install, picked->id);
        }
    }

    // Bottom buttons.
    if (details_only) {
        if (widgets::button(i18n::tr("To the list"), true, {lx, by, 140 * k * ts, l.b})) v.details_open = false;
    } else {
        const float bw = l.narrow ? (l.L - l.g) / 2 : 140 * k * ts;
        const float rx = l.narrow ? lx + l.g + bw : lx + 150 * k * ts;
        if (widgets::button(i18n::tr("Back"), true, {lx, by, bw, l.b})) leave = true;
        if (widgets::button(i18n::tr("Refresh"), !v.jobs && !v.catalog_rx, {rx, by, bw, l.b})) v.reload();
    }
    if (!leave && search_had_focus && widgets::esc_pressed()) {
        v.search.clear();
        v.first_row = 0;
    } else if (!leave && !widgets::BLOCKED.slot() && !frame_input::SWALLOWED.slot() && widgets::esc_pressed()) {
        leave = true;
    }
    if (leave) widgets::clear_focus();

    // The message line and the notices. Wide, the message stands under the
    // list, where the line of the hub's place goes (the bottom row holds the
    // search field there); narrow, above the bottom row.
    const float uy = lt + float(n) * l.r + 18 * k;
    const float mx = lx, my = l.narrow ? by - 22 * k : uy, mw = l.L;
    bool said = true;
    if (v.jobs && !std::holds_alternative<std::monostate>(v.catalog))
        widgets::shadow_text(widgets::ellipsize(i18n::tr("Downloading…"), mw, l.main), ACCENT, mx, my, l.main);
    else if (v.message) widgets::text_fit(v.message->first, v.message->second ? RED : GREEN, mx, my, mw, l.main);
    else if (l.narrow && v.offline)
        widgets::text_fit(i18n::tr("No connection: showing the saved list."), ACCENT, mx, my, mw, l.main);
    else said = false;
    if (!details_only && (l.narrow || !said)) {
        if (v.offline && !l.narrow)
            widgets::text_fit(i18n::tr("No connection: showing the saved list."), ACCENT, lx, uy, l.L, l.small);
        else if (!phone && v.hub)
            widgets::text_fit(i18n::fill(i18n::tr("Hub: {place}"), {{"place", v.hub->source.label()}}), PLACE, lx, uy,
                              l.L, l.small);
    }
    display::WINDOW_K = old_k;
    return leave;
}

}  // namespace ui::hub_view
