#!/usr/bin/env python3
# Writes the built-in alias table, data/pack/qm-aliases.toml, and the source
# that compiles the same text into the program. The n-th alias of a kind has
# the number n. Run it after changing a list; a test compares the two files.
import os

UNITS = [
    'knight', 'archmage', 'pathfinder', 'militiaman', 'guard', 'halberdier', 'guardsman',
    'infantryman', 'squire', 'pilgrim_warrior', 'paladin', 'swordsman', 'sword_master',
    'cuirassier', 'knight_2', 'clubman', 'mace_warrior', 'hammer_fighter', 'hunter',
    'sharpshooter', 'archer', 'ranger', 'crossbowman', 'bombardier', 'cannoneer', 'novice_nun',
    'nun', 'sorceress', 'saint', 'pilgrim', 'monk', 'priest', 'bishop', 'battle_monk',
    'church_guard', 'inquisitor', 'healer', 'wizard', 'archmage_2', 'cavalryman',
    'mounted_sergeant', 'mounted_knight', 'deadman', 'dead_warrior', 'dead_chieftain',
    'death_knight', 'ghoul', 'vampire', 'nosferatu', 'vampress', 'shadow', 'spirit', 'ghost',
    'heretic', 'necrolith', 'lich', 'heresiarch', 'devilist', 'beggar', 'peasant', 'elder',
    'bandit', 'atamansha', 'assassin', 'robber', 'brigand', 'brigandess', 'marauder',
    'false_knight', 'traitor_lord', 'holy_brother', 'king', 'princess', 'hidalgo', 'merchant',
    'abbot', 'cursed_knight', 'townswoman', 'noble_daughter', 'forest_bandit',
    'captain_of_the_guard', 'viking', 'sorceress_2', 'witch', 'cultist', 'sniper', 'assassin_2',
    'villain', 'ataman', 'noble_daughter_2', 'noble_daughter_3', 'furious_spirit', 'sorceress_3',
    'archer_2', 'poacher', 'ghoul_2', 'necromancer', 'beggar_woman', 'archlich',
    'messenger_of_death', 'messenger_of_death_2', 'plague_doctor',
]

ITEMS = [
    'sword_winner', 'sword_defender', 'sword_of_singing_skulls', 'sword_blooddrinker',
    'viking_sword', 'knight_sword', 'sword_thunder', 'sword_bravery', 'sword_caution',
    'sword_berserker', 'dagger_luck', 'dagger_reaper', 'blade_emperor', 'dagger_sting',
    'dagger_agile', 'warrior_s_dagger', 'axe_blooddrinker', 'axe_claw', 'konung_s_axe',
    'guardsman_s_axe', 'axe_curse', 'assault_war_hammer', 'ritual_axe',
    'crossbow_black_sharpshooter', 'crossbow_hunter', 'crossbow_radiance', 'lightning_bow',
    'bone_bow', 'sniper_s_bow', 'double_bow', 'fire_arrows', 'archer_s_glove', 'traveling_quiver',
    'crusader_s_plate', 'knightly_plate', 'plated_armor', 'cuirass', 'chainmail',
    'leather_breastplate', 'leather_armor', 'ceremonial_kaftan', 'leather_bracers',
    'crusader_s_helmet', 'hero_s_helmet', 'black_legion_helmet', 'warrior_of_light_helmet',
    'helmet_of_valor', 'viking_helmet', 'emperor_s_crown', 'viking_shield', 'round_shield',
    'tower_shield', 'griffin_shield', 'boar_shield', 'pavise_shield', 'winged_lion_shield',
    'death_knight_shield', 'copper_ring', 'silver_ring', 'rich_man_s_ring', 'warlock_ring',
    'vampire_ring', 'warrior_ring', 'serpent_eye_ring', 'dragon_eye_ring', 'eagle_eye_ring',
    'death_ring', 'death_scepter', 'sorcerer_staff', 'witch_staff', 'lightning_scepter',
    'saint_icon', 'holy_scripture', 'holy_cross', 'holy_relics', 'holy_prayer', 'holy_water',
    'vitalis_amulet', 'armatus_amulet', 'celeritas_amulet', 'robus_amulet', 'occultum_amulet',
    'sign_of_the_knight', 'symbol_of_the_order_of_the_temple', 'holy_wine', 'sign_of_the_archmage',
    'blood_cross', 'cross_of_blue_flame', 'necronomicon', 'sign_of_chaos', 'clock_of_time',
    'ritual_goblet', 'ritual_chalice', 'iconostasis', 'potion_of_speed', 'black_concoction',
    'blood_for_the_vampire', 'healing_mixture', 'healing_potion', 'healing_tincture', 'beer_mug',
    'broken_sword', 'fan', 'canvas_sack', 'small_pouch', 'barrel_of_beer', 'scroll_with_text',
    'pitchfork', 'ruby', 'emerald', 'diamond', 'sword_defender_of_the_faith', 'cursed_bones',
    'potion_of_fortitude', 'st_george_s_tincture', 'spellbook', 'order_of_banny', 'order_of_anna',
    'order_of_the_garter', 'silver_cross', 'order_of_the_emperor', 'sapphire', 'plate_gauntlet',
    'lynx_eye_ring', 'tiger_eye_ring', 'ring_of_protection', 'archmage_staff', 'bishop_staff',
    'cross_scepter', 'dragon_staff', 'holy_beads', 'hunter_bow', 'tight_bow', 'ancient_map', 'fur',
    'ingot', 'blue_stone', 'blue_stone_2', 'green_stone', 'skull', 'healer_s_book', 'clawed_bone',
    'moonlight_ring', 'ring_of_speed', 'scythe', 'flail', 'heraldic_cote', 'white_swamp_dweller',
    'bitter_cornflower', 'red_thorn', 'sorcerous_dust', 'crystal_skull', 'skull_of_power',
    'royal_crown', 'large_bag', 'guardsman_helmet', 'winner_s_helmet', 'eastern_helmet',
    'infantryman_helmet', 'unicorn_shield', 'white_tower_shield', 'cross_of_blessing',
    'ring_of_power', 'berserker_ring', 'wrath_of_the_lord_ring', 'family_ring', 'family_relic',
]

SPELLS = [
    'healing', 'miraculous_healing', 'hymn_of_life', 'gift_of_life', 'armor_fortification',
    'armor_of_faith', 'saintly_patronage', 'angelic_care', 'swiftness', 'vortex_of_speed',
    'blessing', 'saintly_fury', 'lightning', 'cluster_of_lightning', 'poisonous_mist',
    'geyser_of_death', 'decay_of_armor', 'armor_destruction', 'evil_sorcery', 'terrible_curse',
    'loss_of_reaction', 'numbness', 'weakness', 'fatal_impotence', 'ghostly_gift', 'gatekeeper',
    'dark_witchcraft', 'cave_in', 'poisonous_fumes', 'absorption_by_evil_forces',
    'curse_weakening', 'armageddon', 'ritual_of_transfer',
]

HEADER = """# Latin aliases of the base game's units, items and spells, for qm: references.
# Generated from the program's English translations of the game files; do not edit by hand.
# unit and item: the GlobalIndex in the game's unit or item table;
# spell: the spell's position, counted from 1, in the game's spell file.
"""


def text():
    parts = [HEADER]
    for name, names in (("unit", UNITS), ("item", ITEMS), ("spell", SPELLS)):
        lines = "".join(f"{a} = {n}\n" for n, a in enumerate(names, 1))
        parts.append(f"[{name}]\n{lines}")
    return "\n".join(parts)


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    t = text()
    with open(os.path.join(root, "data/pack/qm-aliases.toml"), "w", newline="\n") as f:
        f.write(t)
    with open(os.path.join(root, "src/packages/pack/aliases/embedded.cpp"), "w", newline="\n") as f:
        f.write("// Generated by data/pack/make-aliases.py from the same lists as data/pack/qm-aliases.toml.\n")
        f.write('#include "packages/pack/aliases/table.hpp"\n\nnamespace pack::aliases {\n\n')
        f.write('const std::string_view EMBEDDED = R"aliases(' + t + ')aliases";\n\n}  // namespace pack::aliases\n')


if __name__ == "__main__":
    main()
