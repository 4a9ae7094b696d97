// The toolkit's pass of a frame, while the studio or its start page is the
// screen: the theme at the stored studio scale before anything else, the
// widgets, then the drawing through the shell's GPU.
#include "ui/app/app.hpp"
#include "ui/kit/controls/cursor/cursor.hpp"
#include "ui/kit/controls/gui_host/host.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/screens/studio/theme/theme.hpp"
#include "ui/shell/shell.hpp"

namespace ui {

void App::gui_pass(const std::function<void()>& widgets) {
    gui_pass([&](gui_host::Host&, const std::function<void()>& start) {
        start();
        widgets();
    });
}

void App::gui_pass(const std::function<void(gui_host::Host&, const std::function<void()>& start)>& body) {
    if (!gui) gui = std::make_shared<gui_host::Host>();
    shell::Shell* sh = shell::active();
    if (sh) gui->begin(*sh);
    else gui->begin({}, {1280, 800}, 1, 1.0 / 60.0);
    studio::theme::apply(*gui, audio.settings.studio.scale);
    const auto start = [&] {
        // A window over the screen (a dialog, the key help) keeps the input.
        bool& held = frame_input::HELD.slot();
        const bool was = held;
        held = was || widgets::BLOCKED.slot();
        gui->new_frame();
        held = was;
    };
    body(*gui, start);
    gui->render(sh ? &sh->gpu() : nullptr);
    cursor::TOOLKIT.slot() = true;
}

}  // namespace ui
