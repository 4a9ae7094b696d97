// The content of one play-through: the unit, item and spell tables in the
// source game's row model, the global options, the rule switches and the
// battle formation. Built once and then only read (shared behind a counted
// pointer); the tactical cost cache is its one mutable part.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formats/qm/data/global_options.hpp"
#include "formats/qm/data/items.hpp"
#include "formats/qm/data/spells.hpp"
#include "formats/qm/data/units.hpp"
#include "game/rules/content/experimental.hpp"
#include "game/rules/content/kinds.hpp"
#include "game/rules/formation/formation.hpp"

namespace rules::content {

struct UnitId {
    uint32_t id = 0;
    bool operator==(const UnitId&) const = default;
};
struct ItemId {
    uint32_t id = 0;
    bool operator==(const ItemId&) const = default;
};
// Tests print them (support/game/rules/print.cpp).
std::ostream& operator<<(std::ostream& os, UnitId u);
std::ostream& operator<<(std::ostream& os, ItemId i);

// Where an item turns up.
enum class Source : uint8_t { Market, Loot, Tribute };

// Tactical costs by (unit id, level). Copies start empty: a cache belongs to
// the one content it was filled for.
class TacticalCache {
public:
    TacticalCache() = default;
    TacticalCache(const TacticalCache&) {}
    TacticalCache& operator=(const TacticalCache&) { return *this; }

    std::optional<uint32_t> find(uint32_t unit, int32_t level) const;
    void insert(uint32_t unit, int32_t level, uint32_t cost) const;
    // Tests (support/game/rules/content/tactical_cache.cpp).
    size_t size() const;

private:
    static uint64_t key(uint32_t unit, int32_t level) { return uint64_t{unit} << 32 | static_cast<uint32_t>(level); }
    mutable std::mutex mutex_;
    mutable std::unordered_map<uint64_t, uint32_t> costs_;
};

class Content {
public:
    std::vector<qm::data::UnitDef> units;
    std::vector<qm::data::ArtefactDef> items;
    std::vector<qm::data::SpellDef> spells;
    qm::data::GlobalOptions options;
    ExperimentalRules experimental;
    std::unordered_map<uint32_t, size_t> unit_index;
    std::unordered_map<uint32_t, size_t> item_index;
    TacticalCache tactical;
    formation::Formation formation;
    // The build this content comes from: a copy (a game's, a retitled or a
    // re-formed one) keeps it, a fresh build of tables gets a new one, so the
    // interface can tell a game's content from another install's or mod's.
    uint64_t lineage = next_lineage();

    // Empty tables, default options, formation {reserve row, 6 columns}.
    Content();
    // Takes the tables; switches off; indexes built; an empty cache.
    Content(std::vector<qm::data::UnitDef> units, std::vector<qm::data::ArtefactDef> items,
            std::vector<qm::data::SpellDef> spells, qm::data::GlobalOptions options, formation::Formation formation);
    // Out of line: defined once rather than in every file that holds one.
    ~Content();
    Content(const Content&);
    Content(Content&&);
    // Only tests assign one.
    Content& operator=(const Content&) = default;
    Content& operator=(Content&&) = default;

    // From a loaded install, and its language (from_qm.hpp defines these;
    // any record with the install's members serves).
    template <class Install>
    static Content from_qm(const Install& qm);
    template <class Install>
    static Content from_qm_in(const Install& qm, const std::optional<std::string>& lang);
    template <class Install>
    void translate_data(const Install& qm, const std::optional<std::string>& lang);
    template <class Install>
    Content retitled(const Install& qm, const std::optional<std::string>& lang) const;

    // The built-in demo content, in the language in force on this thread.
    static Content builtin();
    // One empty content, shared by every game not given one yet: building
    // it afresh for each game built its tables each time.
    static std::shared_ptr<const Content> blank();

    // Package rows appended after this content's rows; switches kept.
    Content with_package(std::vector<qm::data::UnitDef> package_units,
                         std::vector<qm::data::ArtefactDef> package_items) const;
    Content with_experimental(const ExperimentalRules& rules) const;
    Content with_formation(const formation::Formation& f) const;
    // A deep copy with an empty tactical cache (so is the copy constructor).
    Content clone() const { return *this; }

    // Lookups; the panicking ones treat a missing id as a violated invariant.
    const qm::data::UnitDef& unit(uint32_t id) const;
    const qm::data::UnitDef* try_unit(uint32_t id) const;
    const qm::data::ArtefactDef& item(uint32_t id) const;
    const qm::data::ArtefactDef* try_item(uint32_t id) const;
    const qm::data::SpellDef* spell(uint32_t id) const;
    std::string unit_key(uint32_t id) const;
    std::string item_key(uint32_t id) const;
    std::optional<uint32_t> unit_by_key(std::string_view key) const;
    std::vector<Source> sources(uint32_t item) const;

    // Content rules.
    int32_t start_gold(HeroClass c) const;
    int32_t xp_to_next(uint32_t unit, int32_t level) const;
    // Takes thresholds off xp while it reaches them, raising level (never
    // past the 32-bit maximum); returns the levels gained.
    int32_t levels_from(uint32_t unit, int32_t& level, int32_t& xp) const;
    bool paid_in_mana(uint32_t unit) const;
    int64_t wage(uint32_t unit) const;
    int64_t wage_for(uint32_t unit, WageKind kind) const;
    // Safe to call from several threads at once.
    uint32_t tactical_cost(uint32_t unit, int32_t level) const;

    // Rebuilds both indexes from the tables (the last row with an id wins).
    void reindex();

    // A lineage no content had before; any thread.
    static uint64_t next_lineage();
};

// Replaces names and descriptions by the Russian ones the rows carry
// (NameRu, DescriptRu), where present.
void use_russian_texts(Content& c);

}  // namespace rules::content
