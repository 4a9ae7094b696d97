// The missing-mod offer as the App runs it: set up from a failed load, the
// check's and the download's answers taken once a frame, the box's presses
// and the question's answer acted on, and the save loaded again once the
// mod it needs is active.
#include <algorithm>

#include "hub/local_dir.hpp"
#include "hub/guards.hpp"
#include "i18n/fill.hpp"
#include "i18n/tr.hpp"
#include "qm/install/locate.hpp"
#include "ui/app/app.hpp"

namespace ui {

void App::lacking_start(const std::filesystem::path& save, const std::string& name,
                        const rules::map_refs::Unknown& ids, const std::optional<rules::save::SaveMod>& mod) {
    lacking::Lacking l;
    l.save = save;
    l.name = name;
    l.ids = ids.text();
    if (mod) {
        l.need = lacking::need_of(mod, {});
    } else {
        const auto hub = hub::local_dir();
        const auto game = qm::install::base_dir();
        if (!hub || !game) l.need = lacking::Unidentified{};
        else l.check = lacking::start_check(*hub, *game, ids);
    }
    // The old offer's workers finish on their own; their answers are lost.
    lacking = std::move(l);
    lacking_refresh();
}

void App::lacking_refresh() {
    if (!lacking || !lacking->need) return;
    const auto hub = hub::local_dir();
    const hub::Installed installed = hub ? hub::read_installed(*hub) : hub::Installed{};
    bool is_installed = false;
    std::optional<uint64_t> size;
    if (const auto* r = std::get_if<lacking::Recorded>(&*lacking->need)) {
        is_installed = installed.has(r->id);
        if (hub) size = lacking::download_size(*hub, r->id);
    }
    lacking->offer = lacking::offer_of(*lacking->need, is_installed, size);
    // The title falls back to the id while the hub's titles are away.
    lacking->title = lacking::offer_id(lacking->offer).value_or("");
    lacking->refresh_message();
}

void App::lacking_step() {
    const bool pressed = std::exchange(lacking_box.pressed, false);
    const std::optional<bool> answer = std::exchange(lacking_box.answer, std::nullopt);
    if (answer && lacking) {
        lacking->ask = false;
        if (*answer) {
            if (const auto* d = std::get_if<lacking::Downloadable>(&lacking->offer)) {
                lacking->error.reset();
                if (const auto hub = hub::local_dir()) lacking->download = lacking::start_download(*hub, d->id);
            }
        }
    }
    if (!load_error) lacking.reset();
    if (lacking) {
        if (pressed) {
            if (const auto* i = std::get_if<lacking::Installed>(&lacking->offer)) {
                lacking->waiting = true;
                lacking->error.reset();
                choose_mod(i->id);
            } else if (std::holds_alternative<lacking::Downloadable>(lacking->offer)) {
                lacking->ask = true;
                lacking->error.reset();
            }
        }
        if (lacking && lacking->check) {
            std::optional<std::vector<std::string>> ids;
            if (lacking->check->poll(ids) != lacking::Answer<std::vector<std::string>>::Poll::Nothing) {
                lacking->check.reset();
                lacking->need = lacking::need_of(std::nullopt, ids.value_or(std::vector<std::string>()));
                lacking_refresh();
            }
        }
        if (lacking && lacking->download) {
            std::optional<lacking::Downloaded> got;
            if (lacking->download->poll(got) != lacking::Answer<lacking::Downloaded>::Poll::Nothing) {
                lacking->download.reset();
                const std::optional<std::string> e =
                    got ? *got : std::optional<std::string>(std::string(i18n::tr("The download stopped unexpectedly.")));
                if (!e) {
                    if (const auto* d = std::get_if<lacking::Downloadable>(&lacking->offer)) {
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
    const std::optional<std::string> id = lacking::offer_id(lacking->offer);
    if (!std::holds_alternative<lacking::Installed>(lacking->offer) &&
        !std::holds_alternative<lacking::Downloadable>(lacking->offer))
        return;
    if (active_mod == id) {
        load(lacking->save);
        return;
    }
    lacking->error = std::exchange(notice, std::nullopt);
}

}  // namespace ui
