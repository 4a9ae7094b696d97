// Stand-in for pack::load: a package holds only the story parts the story compiler takes (triggers and dialogs with their file and line, variables, text tables); the package reader is a placeholder.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "pack/triggers/triggers.hpp"

namespace pack::load {

// A record with the file it came from and the line where its table starts.
template <class T>
struct Sourced {
    T item;
    std::string file;
    std::uint32_t line = 0;
};

struct Var {
    std::string name;
    triggers::VarValue start;
};

struct Package {
    std::string id;
    std::vector<Sourced<triggers::Trigger>> triggers;
    std::vector<Sourced<triggers::Dialog>> dialogs;
    std::vector<Var> vars;
    std::map<std::string, std::map<std::string, std::string>> texts;  // language -> key -> text
};

}  // namespace pack::load
