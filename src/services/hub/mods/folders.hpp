// The records of the mods' folders: the active choice, and the stamp of a
// prepared game folder with one entry per layer; the installed mods.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/result.hpp"
#include "services/hub/catalog.hpp"
#include "core/record/record.hpp"

namespace hub::mods {

struct Active {
    std::string mod;
    bool operator==(const Active&) const = default;
};

struct LayerStamp {
    std::string id;
    std::string version;
    std::vector<std::pair<std::string, std::string>> files;  // (path as it lies, digest of its content)
    bool operator==(const LayerStamp&) const = default;
};

struct Stamp {
    std::string base;
    std::string base_files;
    std::vector<LayerStamp> layers;
    std::string game;
    std::uint32_t layout = 0;
    bool operator==(const Stamp&) const = default;
};

template <class = void>
const auto& describe(record::Of<Active>) {
    static const auto d = record::fields<Active>("Active", record::field("mod", &Active::mod));
    return d;
}
template <class = void>
const auto& describe(record::Of<LayerStamp>) {
    using record::field;
    static const auto d = record::fields<LayerStamp>("LayerStamp", field("id", &LayerStamp::id),
                                                     field("version", &LayerStamp::version),
                                                     field("files", &LayerStamp::files));
    return d;
}
template <class = void>
const auto& describe(record::Of<Stamp>) {
    using record::field;
    static const auto d = record::fields<Stamp>(
        "Stamp", field("base", &Stamp::base), field("base_files", &Stamp::base_files), field("layers", &Stamp::layers),
        field("game", &Stamp::game).or_default(), field("layout", &Stamp::layout).or_default());
    return d;
}

// The id in "active.json" when it passes the id rule.
std::optional<std::string> active_mod(const std::filesystem::path& hub);
// Writes the choice, or removes it.
base::Result<base::Unit, std::string> write_active(const std::filesystem::path& hub,
                                                   const std::optional<std::string>& id);
std::optional<Stamp> read_stamp(const std::filesystem::path& game);
// Unlinks what stands at the path, then creates the file anew: a link in a
// prepared folder is replaced, never written through.
base::Result<base::Unit, std::string> write_fresh(const std::filesystem::path& path, std::string_view bytes);
// The installed mods in id order, with their titles.
std::vector<std::pair<std::string, Text>> installed_mods(const std::filesystem::path& hub);

}  // namespace hub::mods
