#include "game/rules/save/load.hpp"

#include "core/diag/log.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "core/platform/read_file.hpp"
#include "formats/qm/install/maps.hpp"
#include "formats/qm/qmm/scenario.hpp"
#include "core/record/record.hpp"
#include "game/rules/playthrough/save_body.hpp"
#include "game/rules/map_refs/map_refs.hpp"
#include "game/rules/recording/hook.hpp"
#include "game/rules/rng/rng.hpp"
#include "game/rules/save/document_tokens.hpp"
#include "game/rules/save/indices.hpp"
#include "game/rules/save/writer.hpp"
#include "game/rules/triggers/story.hpp"

namespace rules::save {

namespace {

// The game's body read in place, as the document's "game".
struct BodyCodec {
    static bool read(record::Reader& r, playthrough::Game& g) { return playthrough::read_body_from(r, g); }
};

struct MetaIn {
    SaveMeta meta;
};
struct SaveIn {
    SaveMeta meta;
    playthrough::Game game;
    std::optional<std::string> map;
};
struct KeepXpRulesIn {
    std::optional<bool> keep_xp;
};
struct KeepXpGameIn {
    std::optional<KeepXpRulesIn> experimental;
};
struct KeepXpIn {
    std::optional<KeepXpGameIn> game;
};

const auto& describe(record::Of<MetaIn>) {
    static const auto d = record::fields<MetaIn>("MetaIn", record::field("meta", &MetaIn::meta)).object_only();
    return d;
}
const auto& describe(record::Of<SaveIn>) {
    using record::field;
    static const auto d = record::fields<SaveIn>("SaveIn", field("meta", &SaveIn::meta),
                                                 field("game", &SaveIn::game).as<BodyCodec>(),
                                                 field("map", &SaveIn::map))
                              .object_only();
    return d;
}
const auto& describe(record::Of<KeepXpRulesIn>) {
    static const auto d =
        record::fields<KeepXpRulesIn>("KeepXpRulesIn", record::field("keep_xp", &KeepXpRulesIn::keep_xp)).object_only();
    return d;
}
const auto& describe(record::Of<KeepXpGameIn>) {
    static const auto d =
        record::fields<KeepXpGameIn>("KeepXpGameIn", record::field("experimental", &KeepXpGameIn::experimental))
            .object_only();
    return d;
}
const auto& describe(record::Of<KeepXpIn>) {
    static const auto d = record::fields<KeepXpIn>("KeepXpIn", record::field("game", &KeepXpIn::game)).object_only();
    return d;
}

SaveError out_of_range_error(const std::string& field) {
    return SaveError::Mismatch{i18n::fill(i18n::tr("{field} is out of range"), {{"field", field}})};
}

bool version_ok(std::uint32_t v) { return v >= 1 && v <= SAVE_VERSION; }

// Puts a spell into the first slot holding it, else the first empty one;
// a unit whose four slots hold other spells is left as it is.
void put_spell(units::SpellSlots& slots, std::uint32_t spell, std::uint64_t until) {
    for (auto& s : slots)
        if (s && s->spell == spell) {
            *s = units::SpellSlot{spell, until};
            return;
        }
    for (auto& s : slots)
        if (!s) {
            s = units::SpellSlot{spell, until};
            return;
        }
}

// The fresh state of the scenario a save names.
struct Fresh {
    world::World world;
    std::vector<std::uint16_t> plants;
    size_t draws = 0;
    std::optional<events::EventEngine> engine;
    const triggers::Story* story = nullptr;
    const qm::qmm::Scenario* package_map = nullptr;
    std::shared_ptr<const content::Content> content;
    std::optional<Bytes> map_bytes;
};

std::vector<std::uint16_t> demo_plants(const world::World& w) {
    const int64_t gw = static_cast<int64_t>(w.tiles().width) + 8, gh = static_cast<int64_t>(w.tiles().height) + 2;
    std::vector<std::uint16_t> layer(static_cast<size_t>(std::max<int64_t>(gw, 0) * std::max<int64_t>(gh, 0)), 0);
    for (const map::Decoration& d : w.tiles().decorations) {
        if (d.kind >= 1 && d.kind <= 8) continue;
        if (d.column < 0 || d.row < 0 || d.column >= gw || d.row >= gh) continue;
        layer[static_cast<size_t>(d.row * gw + d.column)] = static_cast<std::uint16_t>(d.kind << 8 | d.variant);
    }
    return layer;
}

SaveResult<Fresh> fresh_of(const SaveMeta& meta, std::optional<Bytes> embedded,
                           std::shared_ptr<const content::Content> content, const Install* install) {
    Fresh f;
    if (std::holds_alternative<DemoRef>(meta.scenario)) {
        auto demo = world::World::standard(*content);
        if (!demo) return base::err(SaveError::Mismatch{demo.error()});
        f.world = std::move(demo).value();
        f.plants = demo_plants(f.world);
        f.draws = f.world.armies.size() + f.world.inactive.size();
        f.content = std::move(content);
        return f;
    }
    if (!install) return base::err(SaveError::NoInstall{});
    const content::Content& qc = *install->content;
    if (const auto* ref = std::get_if<MapRef>(&meta.scenario)) {
        auto maps = qm::install::list_maps(install->folder);
        std::optional<Bytes> bytes;
        bool named = false;
        if (maps) {
            for (const auto& entry : *maps) {
                if (entry.name != ref->file) continue;
                named = true;
                auto read = platform::read_file(entry.path);
                if (!read) return base::err(SaveError(read.error()));
                if (fnv1a(*read) == ref->hash)
                    bytes = std::make_shared<const std::vector<std::uint8_t>>(read->begin(), read->end());
                break;
            }
        }
        if (!bytes && embedded && *embedded && fnv1a(**embedded) == ref->hash) bytes = std::move(embedded);
        if (!bytes) {
            if (named) return base::err(SaveError::MapChanged{ref->file});
            return base::err(SaveError::MapMissing{ref->file});
        }
        auto map = qm::qmm::Scenario::from_file_bytes(**bytes);
        if (!map) return base::err(SaveError::Mismatch{map.error().text()});
        if (auto missing = map_refs::unknown(*map, qc); !missing.empty())
            return base::err(SaveError::MissingContent{meta.name, meta.mod, std::move(missing)});
        f.map_bytes = std::move(bytes);
        f.world = world::World::from_scenario(*map, qc);
        f.plants =
            rng::plant_layer(static_cast<int32_t>(map->header.width), static_cast<int32_t>(map->header.height), *map);
        f.engine = events::EventEngine::create(*map);
        f.draws = map->armies.size();
        f.content = install->content;
        return f;
    }
    const auto& ref = std::get<PackRef>(meta.scenario);
    const OpenPackage* p = install->opened;
    if (!p || p->id != ref.id || p->version != ref.version || p->hash != ref.hash || p->map != ref.map ||
        !p->scenario || !p->story)
        return base::err(SaveError::NeedPackage{ref.id + " " + ref.version});
    const qm::qmm::Scenario& scenario = *p->scenario;
    if (auto missing = map_refs::unknown(scenario, qc); !missing.empty())
        return base::err(SaveError::MissingContent{meta.name, meta.mod, std::move(missing)});
    f.world = world::World::from_scenario(scenario, qc);
    f.plants = rng::plant_layer(static_cast<int32_t>(scenario.header.width),
                                static_cast<int32_t>(scenario.header.height), scenario);
    f.engine = events::EventEngine::create(scenario);
    f.story = p->story;
    f.package_map = p->scenario;
    f.draws = scenario.armies.size();
    f.content = install->content;
    return f;
}

SaveResult<SaveMeta> meta_of_tokens(const SaveResult<record::Tokens>& tokens) {
    if (!tokens) return base::err(tokens.error());
    auto meta = record::read_tokens<MetaIn>(*tokens);
    if (!meta) return base::err(damaged(meta.error(), &*tokens));
    return std::move(meta->meta);
}

SaveResult<std::pair<SaveMeta, playthrough::Game>> save_of_tokens(const SaveResult<record::Tokens>& tokens) {
    if (!tokens) return base::err(tokens.error());
    // One parse, three readings: the version is checked before the game is read.
    auto meta = record::read_tokens<MetaIn>(*tokens);
    if (!meta) return base::err(damaged(meta.error(), &*tokens));
    if (!version_ok(meta->meta.version)) return base::err(SaveError::Version{meta->meta.version});
    auto whole = record::read_tokens<SaveIn>(*tokens);
    if (!whole) return base::err(damaged(whole.error(), &*tokens));
    auto keep = record::read_tokens<KeepXpIn>(*tokens);
    playthrough::Game& g = whole->game;
    g.keep_xp_unstated = !keep || !keep->game || !keep->game->experimental || !keep->game->experimental->keep_xp;
    if (g.mark) g.mark = marks::regrade(*g.mark);
    if (whole->map) {
        auto bytes = unbase64(*whole->map);
        if (!bytes) return base::err(SaveError::Damaged{"the save's map is not base64", {}});
        g.map_bytes = std::make_shared<const std::vector<std::uint8_t>>(bytes->begin(), bytes->end());
    }
    return std::make_pair(std::move(whole->meta), std::move(g));
}

}  // namespace

SaveResult<SaveMeta> decode_meta(std::string_view file_bytes, std::size_t cap) {
    std::string text;
    return meta_of_tokens(document_tokens(file_bytes, text, cap));
}

SaveResult<std::pair<SaveMeta, playthrough::Game>> decode(std::string_view file_bytes, std::size_t cap) {
    std::string text;
    return save_of_tokens(document_tokens(file_bytes, text, cap));
}

SaveResult<SaveMeta> decode_meta_text(const std::string& text) { return meta_of_tokens(text_tokens(text)); }

SaveResult<std::pair<SaveMeta, playthrough::Game>> decode_text(const std::string& text) {
    return save_of_tokens(text_tokens(text));
}

SaveResult<playthrough::Game> restore(const SaveMeta& meta, playthrough::Game g,
                                      std::shared_ptr<const content::Content> content, const Install* install) {
    if (!version_ok(meta.version)) return base::err(SaveError::Version{meta.version});
    recording::hook::EngineScope engine;
    g.replay = meta.replay;
    std::optional<Bytes> embedded = std::move(g.map_bytes);
    g.map_bytes.reset();

    auto fresh = fresh_of(meta, std::move(embedded), std::move(content), install);
    if (!fresh) return base::err(fresh.error());
    Fresh& f = *fresh;
    g.map_bytes = f.map_bytes;
    std::shared_ptr<const content::Content> in_use = f.content;

    if (auto missing = map_refs::unknown_in_game(g, *in_use); !missing.empty())
        return base::err(SaveError::MissingContent{meta.name, meta.mod, std::move(missing)});
    if (g.fog.w != f.world.tiles().width || g.fog.h != f.world.tiles().height)
        return base::err(SaveError::Mismatch{std::string(i18n::tr("the map's size differs"))});
    const int32_t width = f.world.tiles().width;
    std::set<uint8_t> map_armies;
    for (const auto* list : {&f.world.armies, &f.world.inactive})
        for (const world::Army& a : *list) map_armies.insert(a.id);
    if (auto fit = g.world.restore_statics(std::move(f.world)); !fit)
        return base::err(SaveError::Mismatch{fit.error()});
    if (g.script) {
        if (!f.engine) return base::err(SaveError::Mismatch{std::string(i18n::tr("events saved for the demo"))});
        if (auto bad = edits_out_of_range(*g.script, f.engine->count())) return base::err(out_of_range_error(*bad));
        if (auto why = g.script->restore_statics(std::move(*f.engine))) return base::err(SaveError::Mismatch{*why});
    }
    if (auto bad = out_of_range(g, *in_use, map_armies)) return base::err(out_of_range_error(*bad));
    if (f.story) g.attach_story(*f.story);
    if (f.package_map) g.package_map = std::make_shared<const qm::qmm::Scenario>(*f.package_map);
    // Refused before the recording hears of a game start: a failed load
    // leaves the live replay as it was.
    if (g.squad.empty()) return base::err(SaveError::Mismatch{std::string(i18n::tr("no hero"))});

    const rng::LoadDraws draws = rng::Rng::save_load_draws(width, f.plants, f.draws);
    g.rng.state = draws.state;
    g.music_wait = draws.countdown + 90000u;
    g.music_start = 1;
    g.event_rng = recording::hook::game_start(1);

    const bool wide = in_use->formation.columns == 6 && in_use->formation.with_reserve;
    if (wide != g.wide_row) {
        in_use = std::make_shared<const content::Content>(
            in_use->with_formation(formation::Formation{true, static_cast<uint8_t>(g.wide_row ? 6 : 4)}));
    }
    g.content = std::make_shared<const content::Content>(in_use->with_experimental(g.experimental));
    g.origin = meta.scenario;
    g.reseat_all();
    g.ai_init(meta.version >= 4 ? 1 : 0);
    g.set_idle_offsets(draws.offsets);
    if (meta.version <= 6) migrate_spells(g);
    g.chronicle.begin_after_load(g.journal.chapter_heading(g.journal.chapter), g.now());
    for (units::Unit& u : g.squad)
        if (u.last_paid == 0) u.last_paid = g.now();
    g.drop_held();
    return g;
}

SaveResult<playthrough::Game> load(const std::filesystem::path& path, std::shared_ptr<const content::Content> content,
                                   const Install* install) {
    finish_pending_writes();
    auto bytes = platform::read_file(path);
    if (!bytes) return base::err(SaveError(bytes.error()));
    auto decoded = decode(*bytes);
    if (!decoded) {
        // The player reads which part is damaged; the log keeps the reader's account.
        if (decoded.error().is<SaveError::Damaged>())
            diag::log("load: " + path.string() + ": " + decoded.error().log_text());
        return base::err(decoded.error());
    }
    return restore(decoded->first, std::move(decoded->second), std::move(content), install);
}

void migrate_spells(playthrough::Game& g) {
    const std::uint64_t end = (g.map_start ? *g.map_start : g.start_day * 1440) + 156588;
    // Each entry goes to the first unit alone (leader) or to every unit.
    auto spread = [&](std::vector<magic::ActiveSpell>& effects, auto& units) {
        for (const magic::ActiveSpell& e : std::exchange(effects, {}))
            for (auto& u : units) {
                put_spell(u.spells, e.spell, e.until.value_or(end));
                if (e.leader) break;
            }
    };
    spread(g.effects, g.squad);
    auto army = [&](world::Army& a) {
        if (!a.troops.empty() && a.named != 0 && a.troops[0].named == 0) a.troops[0].named = a.named;
        a.named = 0;
        spread(a.effects, a.troops);
    };
    for (world::Army& a : g.world.armies) army(a);
    for (world::Army& a : g.world.inactive) army(a);
}

}  // namespace rules::save
