// The missing-mod offer as the App runs it: set up from a failed load, the
// check's and the download's answers taken once a frame, the box's presses
// and the question's answer acted on, and the save loaded again once the
// mod it needs is active.
#include <algorithm>

#include "services/hub/guards.hpp"
#include "services/hub/hub.hpp"
#include "services/hub/local_dir.hpp"
#include "services/hub/save_mod/save_mod.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/lang.hpp"
#include "core/i18n/tr.hpp"
#include "formats/qm/install/locate.hpp"
#include "game/rules/save/codec.hpp"
#include "ui/kit/layers/holiday/holiday.hpp"
#include "ui/app/app.hpp"

namespace ui {

namespace sm = hub::save_mod;

void App::lacking_start(const std::filesystem::path& save, const std::string& name, const rules::map_refs::Unknown& ids,
                        const std::optional<rules::save::SaveMod>& mod) {
    lacking::Lacking l;
    l.save = save;
    l.name = name;
    l.ids = ids.text();
    if (mod) {
        l.need = sm::need(mod, {});
    } else {
        const auto hub = hub::local_dir();
        const auto game = qm::install::base_dir();
        if (!hub || !game) l.need = sm::Unidentified{};
        else l.check = lacking::start_check(*hub, *game, ids);
    }
    // The old offer's workers finish on their own; their answers are lost.
    lacking = std::move(l);
    lacking_refresh();
}

void App::lacking_refresh() {
    if (!lacking || !lacking->need) return;
    const auto dir = hub::local_dir();
    const hub::Installed installed = dir ? hub::read_installed(*dir) : hub::Installed{};
    // Only what the cache holds, as listed today; nothing is fetched here.
    std::optional<hub::Catalog> catalog;
    if (dir) catalog = hub::Hub(hub::Source::from_env(), *dir).cached_catalog();
    if (catalog) {
        const rules::marks::CivilDate d = holiday::today();
        catalog = hub::Catalog::listed_on(std::move(*catalog), {d.year, d.month, d.day});
    }
    bool is_installed = false;
    std::optional<uint64_t> size;
    if (const auto* r = std::get_if<sm::Recorded>(&*lacking->need)) {
        const auto it = installed.entries.find(r->id);
        is_installed = it != installed.entries.end() && it->second.kind == hub::Kind::Mod;
        if (catalog)
            size = sm::download_size(*catalog, installed, r->id, i18n::lang() == i18n::Lang::Russian ? "ru" : "en");
    }
    lacking->offer = sm::offer(*lacking->need, is_installed, size);
    lacking->title = lacking::title_of(lacking->offer, installed, catalog ? &*catalog : nullptr);
    lacking->refresh_message();
}

void App::lacking_step() {
    const bool pressed = std::exchange(lacking_box.pressed, false);
    const std::optional<bool> answer = std::exchange(lacking_box.answer, std::nullopt);
    if (answer && lacking) {
        lacking->ask = false;
        if (*answer) {
            if (const auto* d = std::get_if<sm::Downloadable>(&lacking->offer)) {
                lacking->error.reset();
                if (const auto hub = hub::local_dir()) lacking->download = lacking::start_download(*hub, d->id);
            }
        }
    }
    if (!load_error) lacking.reset();
    if (lacking) {
        if (pressed) {
            if (const auto* i = std::get_if<sm::Installed>(&lacking->offer)) {
                lacking->waiting = true;
                lacking->error.reset();
                choose_mod(i->id);
            } else if (std::holds_alternative<sm::Downloadable>(lacking->offer)) {
                lacking->ask = true;
                lacking->error.reset();
            }
        }
        if (lacking && lacking->check) {
            std::optional<std::vector<std::string>> ids;
            if (lacking->check->poll(ids) != lacking::Answer<std::vector<std::string>>::Poll::Nothing) {
                lacking->check.reset();
                lacking->need = sm::need(std::nullopt, ids.value_or(std::vector<std::string>()));
                lacking_refresh();
            }
        }
        if (lacking && lacking->download) {
            std::optional<lacking::Downloaded> got;
            if (lacking->download->poll(got) != lacking::Answer<lacking::Downloaded>::Poll::Nothing) {
                lacking->download.reset();
                const std::optional<std::string> e =
                    got ? *got
                        : std::optional<std::string>(std::string(i18n::tr("The download stopped unexpectedly.")));
                if (!e) {
                    if (const auto* d = std::get_if<sm::Downloadable>(&lacking->offer)) {
                        lacking->waiting = true;
                        choose_mod(d->id);
                    }
                } else {
                    // The reason's own full stop gives way to the sentence's.
                    std::string_view why = *e;
                    if (why.ends_with('.')) why.remove_suffix(1);
                    lacking->error = i18n::fill(i18n::tr("The mod could not be downloaded: {e}."), {{"e", why}});
                }
            }
        }
    }
    lacking_box = saves::lacking_box(lacking ? &*lacking : nullptr, mod_switch.has_value());
}

void App::lacking_switched() {
    if (mod_switch || !lacking || !lacking->waiting) return;
    lacking->waiting = false;
    const std::optional<std::string> id = sm::offer_id(lacking->offer);
    if (!std::holds_alternative<sm::Installed>(lacking->offer) &&
        !std::holds_alternative<sm::Downloadable>(lacking->offer))
        return;
    if (active_mod == id) {
        load(lacking->save);
        return;
    }
    lacking->error = std::exchange(notice, std::nullopt);
}

void App::record_played_mod() {
    // New saves name the mod they were played with, by its installed version.
    std::optional<rules::save::SaveMod> played;
    if (const auto dir = hub::local_dir(); dir && active_mod) {
        const hub::Installed list = hub::read_installed(*dir);
        if (const auto it = list.entries.find(*active_mod); it != list.entries.end())
            played = rules::save::SaveMod{*active_mod, it->second.version};
    }
    rules::save::set_played_mod(std::move(played));
}

}  // namespace ui
