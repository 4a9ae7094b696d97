// Stand-in for ui::new_game: the custom-battle set-up is a plain page showing both armies, a button filling each side to twelve with the offered types, the AI switch for the player's army and Fight.
// The custom battle's set-up page and the start and end of its rounds.
#pragma once

#include <memory>

#include "rules/content/content.hpp"
#include "ui/screens/screen.hpp"

namespace ui::screens {

ScreenResult custom_setup(std::shared_ptr<rules::custom::Session>& session, const rules::content::Content& content);
// The round's view for the session's set-up; none while a side is empty.
ScreenResult custom_round(const std::shared_ptr<rules::custom::Session>& session, const rules::content::Content& content);

}  // namespace ui::screens
