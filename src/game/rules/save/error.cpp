#include "game/rules/save/error.hpp"

#include "core/i18n/fill.hpp"
#include "core/i18n/lang.hpp"
#include "core/i18n/tr.hpp"

namespace rules::save {

namespace {

template <class... F>
struct Cases : F... {
    using F::operator()...;
};
template <class... F>
Cases(F...) -> Cases<F...>;

}  // namespace

std::string SaveError::text() const {
    const i18n::Lang l = i18n::lang();
    auto t = [&](std::string_view english) { return i18n::tr_in(l, english); };
    using i18n::fill;
    return std::visit(
        Cases{
            [&](const Io& c) {
                return fill(t("cannot read or write the save: {e}"), {{"e", c.e}});
            },
            [&](const Damaged& c) {
                return fill(t("the save is damaged: {e}"), {{"e", t(c.e)}});
            },
            [&](const Version& c) {
                return fill(t("the save is from another version (format {v}, this one reads {current})"),
                            {{"v", c.v}, {"current", SAVE_VERSION}});
            },
            [&](const UnknownScenario&) {
                return std::string(t("this game's scenario is unknown, it cannot be saved"));
            },
            [&](const NoInstall&) {
                return std::string(t("this save needs your Quelmarch install: set MORVEK_QM_DIR"));
            },
            [&](const NeedPackage& c) {
                return fill(t("this save needs the package {name}: open it and load the save again"),
                            {{"name", c.name}});
            },
            [&](const MapMissing& c) {
                return fill(t("the scenario's map file \"{m}.QMm\" is missing from the game folder (Maps_Rus)"),
                            {{"m", c.m}});
            },
            [&](const MapChanged& c) {
                return fill(t("the map \"{m}\" has changed since the game was saved"), {{"m", c.m}});
            },
            [&](const Mismatch& c) {
                return fill(t("the save does not fit the map or the data: {e}"), {{"e", c.e}});
            },
            [&](const MissingContent& c) {
                return fill(t("The save «{name}» uses units or items that are not in your game ({ids}). It was made "
                              "with another mod: choose that mod and load it again."),
                            {{"name", c.name}, {"ids", c.ids.text()}});
            },
            [&](const TooMany&) {
                return fill(t("there are {n} unpinned saves already: save over one, delete one or pin one"),
                            {{"n", MANUAL_LIMIT}});
            },
            [&](const Pinned&) { return std::string(t("that save is pinned: unpin it first")); },
        },
        what);
}

std::string SaveError::log_text() const {
    const auto* d = std::get_if<Damaged>(&what);
    return d && !d->detail.empty() ? text() + " (" + d->detail + ")" : text();
}

}  // namespace rules::save
