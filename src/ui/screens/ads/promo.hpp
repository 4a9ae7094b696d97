// The title screen's promotional item: a picture with a caption in each
// language and the https link it opens, found in the ads folders; and the
// once-a-launch follow-up that copies the catalog's promo into the
// program's own ads folder.
#pragma once

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "core/base/result.hpp"
#include "core/local/local.hpp"
#include "ui/kit/draw/chrome/chrome.hpp"

namespace ui::ads {

struct Promo {
    chrome::Texture picture;
    std::string caption_ru, caption_en;
    std::string url;
    // The short name made from the promo's folder, for the click statistics.
    std::string name;
};

// Not looked up yet, looked up and absent (null), or the promo.
inline constinit local::Local<std::optional<std::shared_ptr<const Promo>>> PROMO{
    [] { return std::optional<std::shared_ptr<const Promo>>(); }};

struct Waiting {};
struct Copying {
    std::shared_ptr<std::future<base::Result<bool, std::string>>> rx;
};
struct Finished {};
using Sync = std::variant<Waiting, Copying, Finished>;
inline constinit local::Local<Sync> SYNC{[] { return Sync(Waiting{}); }};

std::optional<Promo> find_promo();
// The promo, looked up on the first call.
std::shared_ptr<const Promo> promo();
// The folder's name as the statistics name it: lower case, "-" for spaces
// and "_", only a-z, 0-9 and "-", at most 32; "ad" when nothing is left.
std::string promo_name(std::string_view folder);
// Once per frame: copies the launch catalog's promo when there is one.
void sync_tick();

}  // namespace ui::ads
