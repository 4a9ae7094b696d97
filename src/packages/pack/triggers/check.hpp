// The story judged across the whole package once every file is read:
// variables declared once and used by their kind, unique ids, the dialogs,
// maps and content the story names, and forms the game cannot run yet.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "packages/pack/diag/report.hpp"
#include "packages/pack/load/package.hpp"

namespace pack::triggers {

// One action of the package with the file and line of its trigger or dialog.
struct PlacedAction {
    const Action* action = nullptr;
    std::string file;
    std::uint32_t line = 0;
};

// Every action: the triggers' in order, then the dialogs' choice by choice.
std::vector<PlacedAction> actions(const load::Package& pkg);

// Pushes one error with its code and place text.
void coded_at(diag::Report& report, std::string code, std::string_view file, std::uint32_t line, std::string place,
              std::string message, std::string hint);

std::string dialog_hint(std::string_view id, const std::vector<std::string>& dialogs);
std::string suggest_alias(refs::Kind kind, std::string_view alias);

struct Ctx {
    const load::Package& pkg;
    std::map<std::string, VarKind> vars;
    std::map<std::string, const Dialog*> dialogs;  // the first of an id wins

    explicit Ctx(const load::Package& p);
    std::optional<VarKind> var(diag::Report& r, std::string_view file, std::uint32_t line,
                               const std::string& name) const;
    void cond(diag::Report& r, std::string_view file, std::uint32_t line, const std::string& place,
              const Cond& c) const;
    void action(diag::Report& r, std::string_view file, std::uint32_t line, const std::string& place, const Action& a,
                std::set<std::string>& opened) const;
    void item(diag::Report& r, std::string_view file, std::uint32_t line, const std::string& place,
              const refs::Ref& ref) const;
    void unit(diag::Report& r, std::string_view file, std::uint32_t line, const std::string& place,
              const refs::Ref& ref) const;
    void spell(diag::Report& r, std::string_view file, std::uint32_t line, const std::string& place,
               const refs::Ref& ref) const;
    void foreign(diag::Report& r, std::string_view file, std::uint32_t line, const std::string& name) const;
    std::vector<std::string> dialog_ids() const;
};

void check(const load::Package& pkg, diag::Report& report);

}  // namespace pack::triggers
