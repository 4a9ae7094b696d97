// Stand-in for ui::ads: the promo is read from "ad.ini" (its section [Promo] with picture, caption_ru, caption_en, url, name) in MORVEK_ADS_DIR or the hub folder's "ads"; the mods' own promo lookup is missing.
// The title screen's promotional item: a picture with a caption in each
// language and the link it opens, looked up once per run.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "local/local.hpp"
#include "ui/chrome/chrome.hpp"

namespace ui::ads {

struct Promo {
    chrome::Texture picture;
    std::string caption_ru, caption_en;
    std::string url;
    // The link's short name for the click statistics.
    std::string name;
};

// Not looked up yet, looked up and absent (null), or the promo.
inline constinit local::Local<std::optional<std::shared_ptr<const Promo>>> PROMO{
    [] { return std::optional<std::shared_ptr<const Promo>>(); }};

std::optional<Promo> find_promo();
// The promo, looked up on the first call.
std::shared_ptr<const Promo> promo();

}  // namespace ui::ads
