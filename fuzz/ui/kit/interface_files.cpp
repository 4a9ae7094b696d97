// The interface's own files, from any bytes: "settings.json" and "audio.json"
// (the input is written as both, in a saves folder of this process's own) and
// the interface texts of the game's "Rus_Quelmarch.ini".
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "formats/qm/text/ini.hpp"
#include "core/record/record.hpp"
#include "ui/kit/base/settings/settings.hpp"
#include "ui/kit/controls/game_texts/texts.hpp"
#include "ui/kit/text/language/settings.hpp"

namespace {

namespace fs = std::filesystem;

struct Saves {
    fs::path dir = fs::temp_directory_path() / ("morvek-fuzz-saves-" + std::to_string(::getpid()));
    Saves() {
        fs::create_directories(dir);
        ::setenv("MORVEK_SAVE_DIR", dir.c_str(), 1);
    }
    ~Saves() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

void put(const fs::path& p, std::string_view bytes) {
    if (FILE* f = std::fopen(p.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Saves saves;
    std::string_view in(reinterpret_cast<const char*>(data), size);
    // Text that is no JSON object only makes a copy beside the file; the
    // files are written (and synced) only for the rest, to keep runs short.
    if (auto v = record::read<record::Value>(in); v && v->is_object()) {
        put(saves.dir / "settings.json", in);
        put(saves.dir / "audio.json", in);
        (void)ui::settings::Settings::load();
        // Whatever reads saves, and what is saved reads back the same.
        ui::language::Settings s = ui::language::Settings::load();
        s.save();
        if (!(ui::language::Settings::load() == s)) std::abort();
    }

    const qm::text::ini::Ini texts = qm::text::ini::Ini::parse(in);
    for (const auto& section : texts.sections)
        for (const auto& [key, value] : section.entries)
            if (auto t = ui::game_texts::text_of(texts, section.name, key); t && t->find("#\\") != std::string::npos)
                std::abort();
    return 0;
}
