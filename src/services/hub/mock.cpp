#include "services/hub/mock.hpp"

#include "core/digest/sha256.hpp"
#include "authoring/editor/defaults.hpp"
#include "authoring/editor/files.hpp"
#include "services/hub/picture.hpp"
#include "formats/qm/qmm/container.hpp"
#include "formats/qm/qmm/scenario.hpp"

namespace hub::mock {

namespace {

struct ModJson {
    std::string id;
    bool mock = true;
    std::string name;
    std::string version;
};

template <class = void>
const auto& describe(record::Of<ModJson>) {
    using record::field;
    static const auto d = record::fields<ModJson>("ModJson", field("id", &ModJson::id), field("mock", &ModJson::mock),
                                                  field("name", &ModJson::name), field("version", &ModJson::version));
    return d;
}

}  // namespace

base::Result<FileRef, std::string> Out::file(const std::string& path, const std::string& name,
                                             const std::optional<std::string>& lang, const std::string& bytes) {
    if (auto w = editor::files::write_atomically(root / path,
                                                 {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
        !w)
        return base::err(w.error().text);
    FileRef f;
    f.path = path;
    f.name = name;
    f.lang = lang;
    f.size = bytes.size();
    f.sha256 = digest::sha256(bytes);
    return f;
}

base::Result<base::Unit, std::string> Out::maps(const std::string& id, bool campaign, const Text& title,
                                                const std::string& author, const Text& description,
                                                const std::vector<std::string>& langs,
                                                const std::vector<std::string>& requires_, const std::string& added,
                                                const std::vector<MockMap>& list) {
    Entry e;
    for (const std::string& lang : langs)
        for (size_t i = 0; i < list.size(); ++i) {
            const MockMap& m = list[i];
            const bool en = lang == "en";
            qm::qmm::Scenario s = editor::defaults::new_scenario(m.size, m.size, m.terrain);
            s.texts[0] = en ? m.title.en : m.title.ru;
            s.texts[1] = en ? m.text.en : m.text.ru;
            if (campaign) {
                s.texts[2] = en ? title.en : title.ru;
                if (i + 1 < list.size()) s.texts[3] = list[i + 1].name + ".QMm";
                s.header.scenario_kind = i == 0 ? 1 : 2;
            }
            const auto payload = s.to_payload();
            const auto bytes = qm::qmm::container::encode(qm::qmm::container::DEFAULT_TAG, payload);
            const std::string name = m.name + ".QMm";
            auto f = file("maps/" + id + "/" + lang + "/" + name, name, lang, std::string(bytes.begin(), bytes.end()));
            if (!f) return base::err(std::move(f).error());
            e.files.push_back(std::move(*f));
        }
    e.id = id;
    e.kind = campaign ? Kind::Campaign : Kind::Map;
    e.title = title;
    e.author = author;
    e.version = "1.0";
    e.description = description;
    if (!list.empty()) e.about = list[0].text;
    e.languages = langs;
    e.machine_translated = (langs.size() > 0 && langs[0] == "en") || (langs.size() > 1 && langs[1] == "en");
    e.requires_ = requires_;
    e.added = added;
    e.status = Status::Full;
    if (id == "north-march")
        e.status = Status::Partial, e.status_note = {"Вторая глава без озвучки.", "The second chapter has no sounds."};
    if (id == "black-wood")
        e.status = Status::Broken, e.status_note = {"Не запускается: в карте нет входа для героя.",
                                                    "Does not start: the map has no entrance for the hero."};
    entries.push_back(std::move(e));
    return base::Unit{};
}

base::Result<base::Unit, std::string> Out::a_mod(const std::string& id, const Text& title, const std::string& version,
                                                 const Text& description, const std::vector<std::string>& requires_,
                                                 const std::string& added) {
    auto f = file("mods/" + id + "/mod.json", "mod.json", std::nullopt,
                  record::to_pretty(ModJson{id, true, title.ru, version}));
    if (!f) return base::err(std::move(f).error());
    Entry e;
    e.id = id;
    e.kind = Kind::Mod;
    e.title = title;
    e.author = "Сообщество";
    e.version = version;
    e.description = description;
    e.languages = {"ru"};
    e.requires_ = requires_;
    e.added = added;
    e.status = Status::Unknown;
    if (id == "dozevazev-mock")
        e.status = Status::Partial,
        e.status_note = {"Пока только отряды: предметов и заклинаний нет.", "Units only so far: no items or spells."};
    e.base = "Hearthmend 1.2";
    e.files = {std::move(*f)};
    entries.push_back(std::move(e));
    return base::Unit{};
}

std::string preview_png(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> px(size_t(width) * height * 4);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint8_t* p = &px[(size_t(y) * width + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 255 / width);
            p[1] = static_cast<std::uint8_t>(y * 255 / height);
            p[2] = 120;
            p[3] = 255;
        }
    return png_rgba(width, height, px);
}

base::Result<base::Unit, std::string> build(const std::filesystem::path& root) {
    Out out{{}, root};
    const std::string preview = preview_png(480, 180);
#define MOCK_TRY(...) \
    if (auto r = (__VA_ARGS__); !r) return base::err(std::move(r).error())
    MOCK_TRY(out.maps(
        "ford-outpost", false, {"Застава у брода", "The Outpost at the Ford"}, "Ridudir",
        {"Удержите брод, пока не подойдёт подмога из города.", "Hold the ford until help comes from the town."},
        {"ru", "en"}, {}, "2026-09-02",
        {{"Hub_Ford", {"Застава у брода", "The Outpost at the Ford"}, {"Удержите брод.", "Hold the ford."}, 40, 6}}));
    auto pic = out.file("previews/ford-outpost.png", "preview.png", std::nullopt, preview);
    if (!pic) return base::err(std::move(pic).error());
    out.entries.back().preview = std::move(*pic);
    MOCK_TRY(out.maps("black-wood", false, {"Тени Чернолесья", "Shadows of the Black Wood"}, "Велимира",
                      {"Лесные разбойники грабят обозы. Найдите их логово.",
                       "Forest robbers raid the carts. Find their lair."},
                      {"ru"}, {}, "2026-09-11",
                      {{"Hub_BlackWood",
                        {"Тени Чернолесья", "Shadows of the Black Wood"},
                        {"Найдите логово разбойников.", "Find the robbers' lair."},
                        50,
                        7}}));
    MOCK_TRY(out.maps(
        "north-march", true, {"Сага о Северной марке", "The Saga of the North March"}, "Гостомысл",
        {"Три главы: от пограничной крепости до столицы марки.",
         "Three chapters, from a border fort to the march's capital."},
        {"ru", "en"}, {}, "2026-09-20",
        {{"Hub_North1", {"Пограничная крепость", "The Border Fort"}, {"Глава первая.", "Chapter one."}, 40, 6},
         {"Hub_North2", {"Перевал", "The Pass"}, {"Глава вторая.", "Chapter two."}, 40, 9},
         {"Hub_North3", {"Столица марки", "The March's Capital"}, {"Глава третья.", "Chapter three."}, 50, 6}}));
    MOCK_TRY(out.a_mod("dozevazev-mock", {"Vuzedade (макет)", "Dozevazev (mock)"}, "9.0",
                       {"Новые отряды, предметы и заклинания. В макете файлов игры нет.",
                        "New units, items and spells. The mock carries no game files."},
                       {}, "2026-08-15"));
    MOCK_TRY(out.a_mod("dozevazev-mercs", {"Vuzedade: наёмники (макет)", "Dozevazev: Mercenaries (mock)"}, "1.2",
                       {"Дополнение к «Vuzedade»: гильдии наёмников.", "An add-on to Dozevazev: mercenary guilds."},
                       {"dozevazev-mock"}, "2026-09-01"));
    MOCK_TRY(out.maps("rotten-castle", false, {"Осада Гнилого замка", "Siege of the Rotten Castle"}, "Ridudir",
                      {"Нужен мод «Vuzedade»: в гарнизоне его новые отряды.",
                       "Needs the Dozevazev mod: its new units hold the garrison."},
                      {"ru", "en"}, {"dozevazev-mock"}, "2026-09-25",
                      {{"Hub_Rotten",
                        {"Осада Гнилого замка", "Siege of the Rotten Castle"},
                        {"Возьмите замок.", "Take the castle."},
                        40,
                        8}}));
    MOCK_TRY(out.maps("merc-road", true, {"Наёмничья тропа", "The Mercenary Road"}, "Велимира",
                      {"Две главы для «Vuzedade» с дополнением о наёмниках.",
                       "Two chapters for Dozevazev with the mercenaries add-on."},
                      {"ru"}, {"dozevazev-mercs"}, "2026-10-03",
                      {{"Hub_Merc1", {"Вербовка", "The Muster"}, {"Глава первая.", "Chapter one."}, 40, 6},
                       {"Hub_Merc2", {"Расплата", "The Reckoning"}, {"Глава вторая.", "Chapter two."}, 40, 7}}));
    MOCK_TRY(out.maps(
        "lost-update", false, {"Забытый остров", "The Forgotten Isle"}, "Неизвестный",
        {"Сделана для мода, которого в хабе нет.", "Made for a mod the hub does not carry."}, {"ru"}, {"hearthmend"},
        "2026-10-08",
        {{"Hub_Isle", {"Забытый остров", "The Forgotten Isle"}, {"Найдите остров.", "Find the isle."}, 30, 2}}));
#undef MOCK_TRY
    const std::pair<const char*, Rating> ratings[] = {{"ford-outpost", {12, 1}},
                                                      {"north-march", {5, 0}},
                                                      {"dozevazev-mock", {20, 2}},
                                                      {"rotten-castle", {7, 3}},
                                                      {"merc-road", {5, 1}}};
    for (Entry& e : out.entries)
        for (const auto& [id, r] : ratings)
            if (e.id == id) e.rating = r;
    Catalog c;
    c.entries = std::move(out.entries);
    const std::string text = record::to_pretty(c);
    if (auto w = editor::files::write_atomically(root / "index.json",
                                                 {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
        !w)
        return base::err(w.error().text);
    return base::Unit{};
}

}  // namespace hub::mock
