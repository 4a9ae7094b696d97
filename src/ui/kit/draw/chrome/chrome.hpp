// The per-thread record of what the interface reads from the adopted install:
// its root folder, the source game's interface texts, and the window art,
// built textures and pictures kept for that install until the next one.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/local/local.hpp"
#include "formats/qm/gfx/image.hpp"
#include "formats/qm/text/ini.hpp"
#include "ui/shell/gpu.hpp"

namespace ui::chrome {

// A texture of the window shell with the size it was made at.
struct Texture {
    shell::TextureId id = 0;
    uint32_t w = 0;
    uint32_t h = 0;
    // Every pixel wholly opaque (known for pictures made from an image).
    bool opaque = false;
    bool operator==(const Texture&) const = default;
};

// An ini that is read at most once per record: not yet read, absent, or read.
struct LazyIni {
    enum State : uint8_t { NotLoaded, Missing, Loaded };
    State state = NotLoaded;
    qm::text::ini::Ini ini;
};

// The data-language texts last read, with the prefix they were read for.
struct DataTexts {
    std::string prefix;
    std::optional<qm::text::ini::Ini> ini;
};

inline constexpr int EFFECTS = 12;

// One effect slot of the art cache.
struct ArtSlot {
    enum State : uint8_t { NotLoaded, Missing, Loaded };
    State state = NotLoaded;
    Texture texture;
};

struct Visual {
    std::array<float, 4> spec{};
    std::optional<Texture> texture;
};

struct Chrome {
    std::filesystem::path root;
    std::optional<DataTexts> data_texts;
    LazyIni russian_texts;
    LazyIni english_texts;
    std::unordered_map<std::string, std::array<ArtSlot, EFFECTS>> art;
    std::unordered_map<std::string, Visual> visuals;
    std::unordered_map<std::string, std::optional<qm::gfx::Image>> images;
    std::unordered_map<std::string, std::optional<std::vector<Texture>>> effects;
};

// Empty until an install (or the menu art folder) is adopted.
inline constinit local::Local<local::Cell<std::optional<Chrome>>> CHROME{
    [] { return local::Cell<std::optional<Chrome>>(); }};

// One window picture waiting to become a texture: its file and its art key.
struct WarmItem {
    std::string file;
    std::string key;
    bool operator==(const WarmItem&) const = default;
};
inline constinit local::Local<local::Cell<std::deque<WarmItem>>> WARM{
    [] { return local::Cell<std::deque<WarmItem>>(); }};

// Raised by every set_install; caches built from the art compare it.
inline constinit local::Local<uint64_t> INSTALL_GENERATION{[] { return uint64_t(0); }};

// Option labels the options window replaces: (key, text), first one wins.
inline constinit local::Local<local::Cell<std::vector<std::pair<std::string, std::string>>>> OPTION_OVERRIDES{
    [] { return local::Cell<std::vector<std::pair<std::string, std::string>>>(); }};

// Adopts a new art folder: the warm list of the window art is decoded ahead
// and queued, and a fresh record replaces the old one (every cache empty).
void set_install(const std::filesystem::path& root);

}  // namespace ui::chrome
