// The per-thread record of what the interface reads from the adopted install:
// its folder and the source game's interface texts (here), with the picture
// and animation caches beside them (added by their owner).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "local/local.hpp"
#include "qm/text/ini.hpp"

namespace ui::chrome {

// The English interface data last loaded for a data language.
struct EnglishTexts {
    std::optional<std::string> prefix;  // the data language it was loaded for
    bool loaded = false;
    std::optional<qm::text::ini::Ini> data;   // that language's copy of "Rus_Quelmarch.ini"
};

// "Rus_Quelmarch.ini" is read once per record; a missing file is remembered.
struct InterfaceTexts {
    enum State : uint8_t { NotLoaded, Missing, Loaded };
    State state = NotLoaded;
    qm::text::ini::Ini ini;
};

struct Chrome {
    std::filesystem::path install;
    EnglishTexts english;
    InterfaceTexts texts;
};

// Empty until an install is adopted.
inline constinit local::Local<local::Cell<std::optional<Chrome>>> CHROME{
    [] { return local::Cell<std::optional<Chrome>>(); }};

// Option labels the options window replaces: (key, text), first one wins.
inline constinit local::Local<local::Cell<std::vector<std::pair<std::string, std::string>>>> OPTION_OVERRIDES{
    [] { return local::Cell<std::vector<std::pair<std::string, std::string>>>(); }};

// A fresh record for a newly adopted install; every cache starts empty.
void set_install(const std::filesystem::path& folder);

}  // namespace ui::chrome
