// The App tests' shared start: the built-in content, an App on the title
// screen and one with the demo in play, both recording nothing.
#pragma once

#include <memory>

#include "ui/app/app.hpp"
#include "ui/screens/start_game.hpp"

namespace ui::test {

inline std::shared_ptr<const rules::content::Content> builtin() {
    static const auto c = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
    return c;
}

inline App quiet_app() {
    App app = App::create({}, builtin());
    app.audio.settings.record_game = false;
    return app;
}

inline App app_with_demo() {
    App app = quiet_app();
    app.set_game(screens::start_game_with_rules(builtin(), nullptr, nullptr, 0, "Arno", {}));
    return app;
}

}  // namespace ui::test
