#include "game/rules/content/builtin_text.hpp"

namespace rules::content {

const std::string_view BUILTIN_UNITS = R"(// Demo unit types, in the source game's unit table schema.
// Extra keys: Key is the stable name (sprite overrides, demo armies);
// StartGold and StartSpells belong to the hero classes 1 to 3;
// NameRu and DescriptRu are shown when the interface is Russian.
[1 Knight]
GlobalIndex=1
Name=Knight
NameRu=Витязь
Key=knight
Descript=A mounted lord in plate. His men take less damage from blows and arrows.
DescriptRu=Конный владетель в латах. Его люди меньше страдают от ударов и стрел.
Cost=240
CostMultipler=100
StartExpirience=40
LevelMultipler=150
Hits=70
AttackBlow=24
DefenceBlow=10
DefenceShot=8
ProtectLife=10
ProtectDeath=10
ProtectElemental=10
Initiative=8
Manevres=1
Nature=Hero
StartGold=100
d-Hits=8
d-AttackBlow=3
d-DefenceBlow=1
d-DefenceShot=1
[2 Archmage]
GlobalIndex=2
Name=Archmage
NameRu=Чародей
Key=archmage
Descript=A scholar of storms. Slows the enemy or burns it outright.
DescriptRu=Знаток бурь. Сковывает врага или сжигает его дотла.
Cost=240
CostMultipler=100
StartExpirience=40
LevelMultipler=160
Hits=42
MagicPower=26
DefenceBlow=2
DefenceShot=4
ProtectLife=10
ProtectDeath=10
ProtectElemental=30
Initiative=22
Manevres=2
Nature=Hero
StartGold=120
StartSpells=1 4
Magic=ElementalMagic
MagicDirection=ToEnemy
d-Hits=4
d-MagicPower=3
d-Initiative=1
[3 Ranger]
GlobalIndex=3
Name=Ranger
NameRu=Лесничий
Key=ranger
Descript=A forest warden with a long bow. Regains a little health every turn.
DescriptRu=Страж лесов с длинным луком. Каждый ход понемногу восстанавливает силы.
Cost=240
CostMultipler=100
StartExpirience=40
LevelMultipler=150
Hits=55
AttackShot=17
DefenceBlow=4
DefenceShot=6
ProtectLife=10
ProtectDeath=10
ProtectElemental=10
Initiative=16
Manevres=2
Nature=Hero
StartGold=110
Regen=5
d-Hits=6
d-AttackShot=2
d-DefenceShot=1
[4 Spearman]
GlobalIndex=4
Name=Spearman
NameRu=Копейщик
Key=spearman
Descript=Village levy with a long spear: hard to charge on the first turn.
DescriptRu=Деревенский ратник с длинным копьём: в первый ход его трудно смять.
Cost=40
CostMultipler=100
StartExpirience=25
LevelMultipler=140
Hits=40
AttackBlow=16
DefenceBlow=6
DefenceShot=3
Initiative=7
Manevres=1
Nature=People
Bonus=SpearDefense
NextUnit1=Swordsman
NextUnit1Level=2
d-Hits=4
d-AttackBlow=2
d-DefenceBlow=1
[5 Archer]
GlobalIndex=5
Name=Archer
NameRu=Стрелец
Key=archer
Descript=A hunter paid to shoot at men instead of deer.
DescriptRu=Охотник, которому платят за стрельбу по людям, а не по оленям.
Cost=45
CostMultipler=100
StartExpirience=25
LevelMultipler=140
Hits=30
AttackShot=14
DefenceBlow=2
DefenceShot=4
Initiative=12
Manevres=1
Nature=People
d-Hits=3
d-AttackShot=2
[6 Swordsman]
GlobalIndex=6
Name=Swordsman
NameRu=Рубака
Key=swordsman
Descript=A veteran with sword and shield.
DescriptRu=Бывалый боец с мечом и щитом.
Cost=50
CostMultipler=100
StartExpirience=35
LevelMultipler=140
Hits=50
AttackBlow=20
DefenceBlow=9
DefenceShot=6
Initiative=8
Manevres=1
Nature=People
d-Hits=5
d-AttackBlow=2
d-DefenceBlow=1
[7 Healer]
GlobalIndex=7
Name=Healer
NameRu=Травница
Key=healer
Descript=A village wise woman. Mends wounds, or steadies the line when nobody bleeds.
DescriptRu=Деревенская ведунья. Врачует раны, а когда раненых нет — укрепляет строй.
Cost=50
CostMultipler=100
StartExpirience=25
LevelMultipler=140
Hits=28
MagicPower=14
DefenceBlow=1
DefenceShot=2
ProtectLife=20
Initiative=10
Manevres=1
Nature=People
Magic=LifeMagic
MagicDirection=ToAlly
d-Hits=2
d-MagicPower=2
[8 Bandit]
GlobalIndex=8
Name=Bandit
NameRu=Головорез
Key=bandit
Descript=A cutthroat with a club.
DescriptRu=Душегуб с дубиной.
Cost=30
CostMultipler=100
StartExpirience=25
LevelMultipler=140
Hits=36
AttackBlow=15
DefenceBlow=4
DefenceShot=2
Initiative=7
Manevres=1
Nature=Rogue
d-Hits=3
d-AttackBlow=2
[9 Bandit archer]
GlobalIndex=9
Name=Bandit archer
NameRu=Лиходей-стрелок
Key=bandit_archer
Descript=A poacher who found better prey.
DescriptRu=Браконьер, нашедший добычу получше.
Cost=35
CostMultipler=100
StartExpirience=25
LevelMultipler=140
Hits=26
AttackShot=12
DefenceBlow=1
DefenceShot=3
Initiative=11
Manevres=1
Nature=Rogue
d-Hits=2
d-AttackShot=2
[10 Bandit chief]
GlobalIndex=10
Name=Bandit chief
NameRu=Вожак шайки
Key=bandit_chief
Descript=Big, scarred and quick to hit back.
DescriptRu=Здоровенный, весь в шрамах и скорый на ответный удар.
Cost=150
CostMultipler=100
StartExpirience=60
LevelMultipler=140
Hits=80
AttackBlow=22
DefenceBlow=8
DefenceShot=6
Initiative=9
Manevres=1
Nature=Rogue
Bonus=Counterblow
d-Hits=6
d-AttackBlow=2
)";

const std::string_view BUILTIN_ITEMS = R"(// Demo items, in the source game's item table schema.
// d- is a flat change, p- a change in percent, f- a fixed value; on a
// potion f-Hits heals. Icon equals Key; Sources lists where the item turns
// up (market, loot, tribute); NameRu is the Russian name.
[1 Short sword]
GlobalIndex=1
Name=Short sword
NameRu=Короткий меч
Key=short_sword
Icon=short_sword
Type=BlowWeapon
Cost=60
d-AttackBlow=3
Sources=market loot
[2 War axe]
GlobalIndex=2
Name=War axe
NameRu=Боевой топор
Key=war_axe
Icon=war_axe
Type=BlowWeapon
Cost=120
d-AttackBlow=6
d-Initiative=-1
Sources=market
[3 Hunting bow]
GlobalIndex=3
Name=Hunting bow
NameRu=Лук ловчего
Key=hunting_bow
Icon=hunting_bow
Type=ShotWeapon
Cost=90
d-AttackShot=4
Sources=market loot
[4 Oak staff]
GlobalIndex=4
Name=Oak staff
NameRu=Дубовый посох
Key=oak_staff
Icon=oak_staff
Type=Staff
Cost=100
p-MagicPower=20
Sources=market loot
[5 Chainmail]
GlobalIndex=5
Name=Chainmail
NameRu=Кольчужная рубаха
Key=chainmail
Icon=chainmail
Type=Armor
Cost=90
d-DefenceBlow=3
d-DefenceShot=2
Sources=market loot
[6 Leather cap]
GlobalIndex=6
Name=Leather cap
NameRu=Кожаная шапка
Key=leather_cap
Icon=leather_cap
Type=Helm
Cost=35
d-DefenceShot=2
Sources=market tribute
[7 Oak shield]
GlobalIndex=7
Name=Oak shield
NameRu=Дубовый щит
Key=oak_shield
Icon=oak_shield
Type=Shield
Cost=50
d-DefenceBlow=2
d-Hits=5
Sources=market loot
[8 Tower shield]
GlobalIndex=8
Name=Tower shield
NameRu=Башенный щит
Key=tower_shield
Icon=tower_shield
Type=Shield
Cost=180
f-DefenceShot=14
Sources=loot
[9 Ring of might]
GlobalIndex=9
Name=Ring of might
NameRu=Перстень мощи
Key=ring_might
Icon=ring_might
Type=Ring
Cost=150
p-AttackBlow=15
p-AttackShot=15
Sources=loot
[10 Amulet of life]
GlobalIndex=10
Name=Amulet of life
NameRu=Оберег жизни
Key=amulet_life
Icon=amulet_life
Type=Amulet
Cost=140
d-Hits=15
d-Regen=5
Sources=loot
[11 Amulet of haste]
GlobalIndex=11
Name=Amulet of haste
NameRu=Оберег проворства
Key=amulet_haste
Icon=amulet_haste
Type=Amulet
Cost=200
d-Initiative=2
d-Manevres=1
Sources=loot
[12 Rune blade]
GlobalIndex=12
Name=Rune blade
NameRu=Рунный клинок
Key=rune_blade
Icon=rune_blade
Type=BlowWeapon
Cost=250
d-AttackBlow=2
Bonus=ArmorIgnore
Sources=loot
[13 Healing potion]
GlobalIndex=13
Name=Healing potion
NameRu=Целебный отвар
Key=heal_potion
Icon=heal_potion
Type=Potion
Cost=25
f-Hits=20
Sources=market loot tribute
[14 Potion of might]
GlobalIndex=14
Name=Potion of might
NameRu=Отвар силы
Key=might_potion
Icon=might_potion
Type=Potion
Cost=40
d-AttackBlow=4
d-AttackShot=4
Sources=market tribute
[15 Silver candlestick]
GlobalIndex=15
Name=Silver candlestick
NameRu=Серебряный подсвечник
Key=candlestick
Icon=candlestick
Type=Item
Cost=80
Sources=loot
)";

const std::string_view BUILTIN_SPELLS = R"(// Demo spells, in the source game's spell table schema; a spell's id is
// its section's position from 1. TimeCast is hours to cast, TimeWork hours
// the spell lasts (empty: instant); Target Hero is the player's own army,
// Enemy an army near it; DeltaFixedHits heals (+) or wounds (-) every unit.
[1 Mending]
Name=Mending
NameRu=Заживление
CostGold=80
CostMana=20
Type=Life
TimeWork=
TimeCast=2
Target=Hero
DeltaFixedHits=15
[2 Oak skin]
Name=Oak skin
NameRu=Дубовая кожа
CostGold=120
CostMana=30
Type=Life
TimeWork=12
TimeCast=3
Target=Hero
d-DefenceBlow=3
d-DefenceShot=3
[3 Quick feet]
Name=Quick feet
NameRu=Лёгкий шаг
CostGold=100
CostMana=25
Type=Elemental
TimeWork=8
TimeCast=1
Target=Hero
d-Initiative=3
[4 Firebrand]
Name=Firebrand
NameRu=Головня
CostGold=150
CostMana=40
Type=Elemental
TimeWork=
TimeCast=2
Target=Enemy
DeltaFixedHits=-8
[5 Rust]
Name=Rust
NameRu=Ржавчина
CostGold=110
CostMana=25
Type=Death
TimeWork=10
TimeCast=1
Target=Enemy
p-DefenceBlow=-30
p-DefenceShot=-30
)";

}  // namespace rules::content
