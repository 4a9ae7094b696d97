#include "authoring/difftest/state_view.hpp"

#include "core/record/record.hpp"

namespace difftest {

namespace view {

// Fields in name order, as the lines are written.
const auto& describe(record::Of<Book>) {
    using record::field;
    static const auto d = record::fields<Book>("Book", field("enemy", &Book::enemy), field("id", &Book::id),
                                               field("mana", &Book::mana), field("name", &Book::name),
                                               field("slot", &Book::slot));
    return d;
}
const auto& describe(record::Of<Pack>) {
    using record::field;
    static const auto d =
        record::fields<Pack>("Pack", field("id", &Pack::id), field("name", &Pack::name), field("slot", &Pack::slot));
    return d;
}
const auto& describe(record::Of<Good>) {
    using record::field;
    static const auto d = record::fields<Good>("Good", field("id", &Good::id), field("name", &Good::name),
                                               field("price", &Good::price), field("slot", &Good::slot));
    return d;
}
const auto& describe(record::Of<Sell>) {
    using record::field;
    static const auto d =
        record::fields<Sell>("Sell", field("id", &Sell::id), field("price", &Sell::price), field("slot", &Sell::slot));
    return d;
}
const auto& describe(record::Of<Recruit>) {
    using record::field;
    static const auto d = record::fields<Recruit>("Recruit", field("name", &Recruit::name),
                                                  field("price", &Recruit::price), field("slot", &Recruit::slot),
                                                  field("type", &Recruit::type));
    return d;
}
const auto& describe(record::Of<Service>) {
    using record::field;
    static const auto d = record::fields<Service>("Service", field("op", &Service::op), field("price", &Service::price),
                                                  field("unit", &Service::unit));
    return d;
}
const auto& describe(record::Of<Hall>) {
    using record::field;
    static const auto d = record::fields<Hall>("Hall", field("event", &Hall::event), field("slot", &Hall::slot));
    return d;
}
const auto& describe(record::Of<Spell>) {
    using record::field;
    static const auto d = record::fields<Spell>("Spell", field("id", &Spell::id), field("known", &Spell::known),
                                                field("name", &Spell::name), field("price", &Spell::price),
                                                field("slot", &Spell::slot));
    return d;
}
const auto& describe(record::Of<StoryDialog>) {
    using record::field;
    static const auto d = record::fields<StoryDialog>("StoryDialog", field("choices", &StoryDialog::choices),
                                                      field("id", &StoryDialog::id), field("text", &StoryDialog::text),
                                                      field("title", &StoryDialog::title));
    return d;
}
const auto& describe(record::Of<Building>) {
    using record::field;
    static const auto d =
        record::fields<Building>("Building", field("id", &Building::id), field("kind", &Building::kind));
    return d;
}

}  // namespace view

const auto& describe(record::Of<Look>) {
    using record::field;
    using record::when_none;
    static const auto d = record::fields<Look>(
        "Look", field("book", &Look::book), field("building", &Look::building).or_default().skip_if(when_none),
        field("ended", &Look::ended).or_default().skip_if(when_none),
        field("event", &Look::event).or_default().skip_if(when_none),
        field("goods", &Look::goods).or_default().skip_if(when_none),
        field("hall", &Look::hall).or_default().skip_if(when_none), field("income", &Look::income),
        field("offer", &Look::offer).or_default().skip_if(when_none), field("pack", &Look::pack),
        field("recruits", &Look::recruits).or_default().skip_if(when_none), field("screen", &Look::screen),
        field("sell", &Look::sell).or_default().skip_if(when_none),
        field("services", &Look::services).or_default().skip_if(when_none),
        field("spells", &Look::spells).or_default().skip_if(when_none),
        field("story", &Look::story).or_default().skip_if(when_none),
        field("tabs", &Look::tabs).or_default().skip_if(when_none), field("wages", &Look::wages));
    return d;
}

const auto& describe(record::Of<RawFighter>) {
    using record::field;
    using F = RawFighter;
    static const auto d =
        record::fields<F>("RawFighter", field("ab", &F::ab), field("as", &F::as), field("atk_mod", &F::atk_mod),
                          field("bld_def", &F::bld_def), field("db", &F::db), field("def_mod", &F::def_mod),
                          field("ds", &F::ds), field("init", &F::init), field("init_mod", &F::init_mod),
                          field("manevres", &F::manevres), field("maxhp", &F::maxhp), field("mp", &F::mp));
    return d;
}

const auto& describe(record::Of<RawBattle>) {
    static const auto d = record::fields<RawBattle>("RawBattle", record::field("sides", &RawBattle::sides));
    return d;
}


record::Value to_value(const Look& l) { return record::to_value(l); }
record::Value to_value(const RawBattle& b) {
    record::Object meta;
    meta["battle_raw"] = record::to_value(b);
    return meta;
}

}  // namespace difftest
