#include "authoring/pack_tools/open/open.hpp"

#include "core/digest/fnv1a.hpp"
#include "core/i18n/lang.hpp"
#include "authoring/pack_tools/check/check.hpp"
#include "authoring/pack_tools/compile/with.hpp"
#include "formats/qm/install/install.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/triggers/compile.hpp"

namespace pack_tools::open {

namespace {

compile::BaseTables tables_of(const qm::install::QmInstall* install) {
    if (!install) return compile::BaseTables::builtin();
    compile::BaseTables b{install->units, install->artefacts, {}};
    b.frame = [install](std::uint32_t unit) -> std::optional<std::uint64_t> {
        if (auto f = install->unit_picture_frame(static_cast<std::int32_t>(unit))) return *f;
        return std::nullopt;
    };
    return b;
}

}  // namespace

std::string lang() { return i18n::lang() == i18n::Lang::Russian ? "ru" : "en"; }

std::uint64_t package_hash(const pack::files::Files& files) {
    static constexpr char ZERO[1] = {0};
    std::uint64_t h = digest::FNV1A_BASIS;
    for (const auto& [path, bytes] : files.files) {
        h = digest::fnv1a(path, h);
        h = digest::fnv1a({ZERO, 1}, h);
        h = digest::fnv1a(bytes, h);
        h = digest::fnv1a({ZERO, 1}, h);
    }
    return h;
}

Opening open(const std::filesystem::path& path, const std::optional<std::string>& map, std::string_view lang,
             const qm::install::QmInstall* install) {
    auto files = pack::files::Files::load(path);
    if (!files.ok()) return base::err(path.string() + ": " + files.error());
    const std::uint64_t hash = package_hash(*files);
    const pack::load::Package package = pack::load::Package::parse(std::move(*files)).first;
    const pack::diag::Report report = check::check(package);
    if (report.has_errors()) return base::err(path.string() + " does not check:\n" + report.to_text());
    std::string id;
    if (map) id = *map;
    else if (!package.maps.empty()) id = package.maps.begin()->first;
    else return base::err(std::string("the package has no map (maps/<id>/map.toml)"));
    auto compiled = compile::compile_with(package, tables_of(install), lang, id, &report);
    // Each refusal a line: the caller counts them.
    if (!compiled.ok()) return base::err(compiled.error().lines_text());
    return build(package, hash, path, id, std::move(*compiled), lang);
}

Opening build(const pack::load::Package& package, std::uint64_t hash, const std::filesystem::path& path,
              std::string_view map, compile::Compiled compiled, std::string_view lang) {
    if (!package.manifest) return base::err(std::string("the package has no package.toml"));
    const auto seed = rules::triggers::compile::story_seed(package.manifest->id, map);
    auto story = rules::triggers::compile::compile(package, lang, map, compiled.names, seed);
    if (!story.ok()) {
        std::string text;
        for (const auto& e : story.error()) text += (text.empty() ? "" : "\n") + e.text();
        return base::err(std::move(text));
    }
    return Opened{package.manifest->id,
                  package.manifest->version,
                  path.string(),
                  std::string(map),
                  std::move(compiled.scenario),
                  std::move(compiled.units),
                  std::move(compiled.items),
                  std::move(compiled.unit_frames),
                  std::move(*story),
                  hash};
}

void Opened::start(rules::playthrough::Game& game) const {
    game.origin = origin();
    game.package_map = std::make_shared<const qm::qmm::Scenario>(scenario);
    game.attach_story(story);
    game.start_story();
}

}  // namespace pack_tools::open
