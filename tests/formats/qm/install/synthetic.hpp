// A synthetic install of the source game written into a folder: the rule
// tables in their exact form (Windows-1251, CR LF), the settings file, the
// maps folder and optionally the executable, plus pictures and sounds to
// reach a realistic file count.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pe_file.hpp"
#include "formats/qm/text/text.hpp"
#include "tree.hpp"

namespace testtree {

inline std::string cp1251_lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) {
        out += qm::text::encode_any(l);
        out += "\r\n";
    }
    return out;
}

struct SyntheticInstall {
    int units = 3;
    int items = 2;
    int spells = 2;
    int maps = 2;
    int pictures = 0;  // Graphics/*/NNN.lit, half of them stored converted when converted is set
    bool converted = false;
    int sounds = 0;
    size_t padding = 0;  // extra bytes of description per unit, to reach a realistic table size
    std::vector<std::string> options = {"[Options]", "OptValue10=0", "OptValue11=1"};
    // When set, the executable holds this byte at the build probe's offset.
    std::optional<unsigned char> exe_probe;
    // The bytes of map i; empty maps when not set.
    std::function<std::string(int)> map_bytes;
    std::function<std::string(std::string_view)> encode_picture;  // converted copy of a picture
    // The item table holds item 1 alone, the winner's sword (the example
    // package's base item), in place of the rings.
    bool winner_sword = false;

    void write_to(const std::filesystem::path& dir) const {
        write(dir / "_Global.ini", cp1251_lines({"[GlobalOptions]", "ItemSaleCost=50", "MinSpellLife=1"}));
        std::vector<std::string> u;
        for (int i = 1; i <= units; ++i) {
            u.push_back("[Воин " + std::to_string(i) + "]");
            u.push_back("GlobalIndex=" + std::to_string(i));
            u.push_back("Name=Воин " + std::to_string(i));
            u.push_back("Descript=Описание " + std::string(padding, 'x'));
            u.push_back("Cost=" + std::to_string(10 * i));
            u.push_back("StartExpirience=" + std::to_string(10 + i));
            u.push_back("Hits=" + std::to_string(5 + i));
            u.push_back("AttackBlow=3");
            u.push_back("Initiative=4");
        }
        write(dir / "Rus_Units.ini", cp1251_lines(u));
        std::vector<std::string> a;
        for (int i = 1; i <= items; ++i) {
            a.push_back("[Предмет " + std::to_string(i) + "]");
            a.push_back("GlobalIndex=" + std::to_string(100 + i));
            a.push_back("Type=Ring");
            a.push_back("Name=Кольцо " + std::to_string(i));
            a.push_back("Icon=ring.png");
            a.push_back("Cost=" + std::to_string(i));
        }
        if (winner_sword)
            a = {"[Меч победителя]", "GlobalIndex=1", "Type=Sword", "Name=Меч победителя", "Icon=sword.png", "Cost=10"};
        write(dir / "Rus_Artefacts.ini", cp1251_lines(a));
        std::vector<std::string> s;
        for (int i = 1; i <= spells; ++i) {
            s.push_back("[Заклинание " + std::to_string(i) + "]");
            s.push_back("Name=Огонь " + std::to_string(i));
            s.push_back("Type=ElementalMagic");
            s.push_back("CostGold=" + std::to_string(100 * i));
        }
        write(dir / "Rus_Spells.ini", cp1251_lines(s));
        write(dir / "Rus_Quelmarch.ini", cp1251_lines(options));
        std::filesystem::create_directories(dir / "Maps_Rus");
        for (int i = 0; i < maps; ++i)
            write(dir / "Maps_Rus" / ("Map" + std::to_string(i) + ".qmm"), map_bytes ? map_bytes(i) : "");
        for (int i = 0; i < pictures; ++i) {
            const std::string name = std::to_string(1000 + i) + ".lit";
            const std::string bytes(1000 + static_cast<size_t>(i % 50) * 40, static_cast<char>('a' + i % 26));
            const auto folder = dir / "Graphics" / ("Set" + std::to_string(i % 8));
            if (converted && encode_picture && i % 2 == 0) write(folder / (name + ".lz4"), encode_picture(bytes));
            else write(folder / name, bytes);
        }
        for (int i = 0; i < sounds; ++i)
            write(dir / "Sounds" / ("s" + std::to_string(i) + ".wav"), std::string(2000, 's'));
        if (exe_probe) {
            std::string exe = testpe::pe(false, 0x84000, 0x1000, 0x200, 0x1400);
            exe[0x666] = static_cast<char>(*exe_probe);
            write(dir / "Quelmarch.exe", exe);
        }
    }
};

}  // namespace testtree
