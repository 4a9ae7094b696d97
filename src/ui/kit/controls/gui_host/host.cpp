#include "ui/kit/controls/gui_host/host.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/input/crt/crt.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/shell/shell.hpp"

namespace ui::gui_host {

namespace {

using shell::Key;

// The font texture in draw commands: every host maps it to its own upload.
void* const FONT_TEXTURE = reinterpret_cast<void*>(~uintptr_t(0));

std::atomic<uint64_t> ATLAS_GENERATION{1};

// The toolkit's 512 key slots: ASCII keys keep their code, the X-symbol
// ones (0xFFxx) take 256 + their low byte.
int slot_of(Key key) {
    const auto k = uint16_t(key);
    if (k < 256) return k;
    if ((k & 0xFF00) == 0xFF00) return 256 + (k & 0xFF);
    return -1;
}

// The shell numbers the buttons left, middle, right; the toolkit left, right, middle.
constexpr int TOOLKIT_BUTTON_OF_SHELLS[3] = {ImGuiMouseButton_Left, ImGuiMouseButton_Middle, ImGuiMouseButton_Right};

bool is_ctrl(Key k) { return k == Key::LeftControl || k == Key::RightControl; }
bool is_shift(Key k) { return k == Key::LeftShift || k == Key::RightShift; }
bool is_alt(Key k) { return k == Key::LeftAlt || k == Key::RightAlt; }

shell::SystemCursor system_cursor(ImGuiMouseCursor c) {
    switch (c) {
        case ImGuiMouseCursor_TextInput: return shell::SystemCursor::IBeam;
        case ImGuiMouseCursor_ResizeAll: return shell::SystemCursor::SizeAll;
        case ImGuiMouseCursor_ResizeNS: return shell::SystemCursor::SizeNS;
        case ImGuiMouseCursor_ResizeEW: return shell::SystemCursor::SizeWE;
        case ImGuiMouseCursor_ResizeNESW: return shell::SystemCursor::SizeNESW;
        case ImGuiMouseCursor_ResizeNWSE: return shell::SystemCursor::SizeNWSE;
        case ImGuiMouseCursor_Hand: return shell::SystemCursor::Hand;
        case ImGuiMouseCursor_NotAllowed: return shell::SystemCursor::No;
        default: return shell::SystemCursor::Arrow;
    }
}

}  // namespace

ImFontAtlas& shared_atlas() {
    // Lives as long as the process: contexts made and dropped by tests all
    // borrow it.
    static ImFontAtlas* atlas = new ImFontAtlas();
    return *atlas;
}

void atlas_changed() { ATLAS_GENERATION.fetch_add(1); }

void* image_id(shell::TextureId texture) { return reinterpret_cast<void*>(uintptr_t(texture)); }

struct Host::State {
    ImGuiContext* ctx = nullptr;
    Queue queue;
    // Events left for the next frame: a press and its release in one frame
    // reach the toolkit over two.
    std::vector<Queued> carried;
    Mods mods;
    float ppp = 1, dpi = 1;
    shell::Size screen;
    double dt = 1.0 / 60.0;
    float mouse_x = -FLT_MAX, mouse_y = -FLT_MAX;
    bool text_focus = false;
    std::string clipboard;
    // The font texture as uploaded: on which GPU, of which atlas build.
    uint64_t gpu_instance = 0, uploaded = 0;
    shell::TextureId font_texture = 0;
    std::vector<shell::Vertex> vertices;
    std::vector<uint16_t> indices;
};

Host::Host() : s_(std::make_unique<State>()) {
    ImGuiContext* before = ImGui::GetCurrentContext();
    s_->ctx = ImGui::CreateContext(&shared_atlas());
    ImGui::SetCurrentContext(s_->ctx);
    ImGuiIO& io = ImGui::GetIO();
    // Nothing of the toolkit's own reaches the disk.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.BackendFlags |= ImGuiBackendFlags_HasMouseCursors;
    io.BackendPlatformName = io.BackendRendererName = "morvek";
    const std::pair<ImGuiKey, Key> map[] = {
        {ImGuiKey_Tab, Key::Tab},
        {ImGuiKey_LeftArrow, Key::Left},
        {ImGuiKey_RightArrow, Key::Right},
        {ImGuiKey_UpArrow, Key::Up},
        {ImGuiKey_DownArrow, Key::Down},
        {ImGuiKey_PageUp, Key::PageUp},
        {ImGuiKey_PageDown, Key::PageDown},
        {ImGuiKey_Home, Key::Home},
        {ImGuiKey_End, Key::End},
        {ImGuiKey_Insert, Key::Insert},
        {ImGuiKey_Delete, Key::Delete},
        {ImGuiKey_Backspace, Key::Backspace},
        {ImGuiKey_Space, Key::Space},
        {ImGuiKey_Enter, Key::Enter},
        {ImGuiKey_Escape, Key::Escape},
        {ImGuiKey_KeyPadEnter, Key::KpEnter},
        {ImGuiKey_A, Key::A},
        {ImGuiKey_C, Key::C},
        {ImGuiKey_V, Key::V},
        {ImGuiKey_X, Key::X},
        {ImGuiKey_Y, Key::Y},
        {ImGuiKey_Z, Key::Z},
    };
    for (const auto& [k, ours] : map) io.KeyMap[k] = slot_of(ours);
    io.ClipboardUserData = s_.get();
    io.GetClipboardTextFn = [](void* user) -> const char* {
        auto* st = static_cast<State*>(user);
        st->clipboard = shell::active() ? shell::active()->clipboard() : std::string();
        return st->clipboard.c_str();
    };
    io.SetClipboardTextFn = [](void*, const char* text) {
        if (shell::Shell* sh = shell::active()) sh->set_clipboard(text ? text : "");
    };
    ImGui::SetCurrentContext(before ? before : s_->ctx);
}

Host::~Host() {
    ImGuiContext* current = ImGui::GetCurrentContext();
    ImGui::DestroyContext(s_->ctx);
    if (current != s_->ctx) ImGui::SetCurrentContext(current);
}

ImGuiContext* Host::context() const { return s_->ctx; }
Queue& Host::queue() { return s_->queue; }
bool Host::text_focus() const { return s_->text_focus; }
void Host::set_pixels_per_point(float ppp) { s_->ppp = std::isfinite(ppp) && ppp > 0 ? ppp : 1.0f; }
float Host::pixels_per_point() const { return s_->ppp; }

void Host::begin(const shell::Shell& shell) {
    if (s_->mouse_x == -FLT_MAX) s_->mouse_x = shell.input().mouse_x, s_->mouse_y = shell.input().mouse_y;
    // The fixed clock's step under it: hover delays and double clicks then
    // count frames, not the machine's pace.
    const double dt = clock::is_fixed() ? double(clock::frame_dt()) : shell.frame_time();
    begin(shell.frame_events(), shell.screen_size(), shell.dpi_scale(), dt);
}

void Host::begin(std::span<const shell::InputEvent> events, shell::Size screen, float dpi_scale, double dt) {
    ImGui::SetCurrentContext(s_->ctx);
    s_->screen = screen;
    s_->dpi = std::isfinite(dpi_scale) && dpi_scale > 0 ? dpi_scale : 1.0f;
    s_->dt = dt > 0 && std::isfinite(dt) ? dt : 1.0 / 60.0;
    std::vector<Queued>& q = s_->queue.events();
    q = std::move(s_->carried);
    s_->carried.clear();
    Mods& m = s_->mods;
    for (const shell::InputEvent& e : events) {
        if (const auto* k = std::get_if<shell::KeyEvent>(&e)) {
            if (is_ctrl(k->key)) m.ctrl = k->down;
            if (is_shift(k->key)) m.shift = k->down;
            if (is_alt(k->key)) m.alt = k->down;
        } else if (const auto* w = std::get_if<shell::WindowEvent>(&e);
                   w && w->change == shell::WindowChange::FocusLost) {
            m = {};
        }
        q.push_back({e, m});
    }
}

void Host::new_frame() {
    ImGui::SetCurrentContext(s_->ctx);
    ImGuiIO& io = ImGui::GetIO();
    const float ppp = s_->ppp;
    io.DisplaySize = ImVec2(float(s_->screen.w) / ppp, float(s_->screen.h) / ppp);
    // Screen units per point, which the text probe's notes read.
    io.DisplayFramebufferScale = ImVec2(ppp, ppp);
    io.DeltaTime = float(s_->dt);
    if (!io.Fonts->IsBuilt()) {
        if (io.Fonts->Fonts.empty()) io.Fonts->AddFontDefault();
        io.Fonts->Build();
    }
    io.Fonts->TexID = FONT_TEXTURE;

    const bool held = frame_input::HELD.slot();
    io.MouseWheel = io.MouseWheelH = 0;
    // Keys and buttons changed this frame: a second change waits, with
    // everything after it, for the next frame.
    std::vector<int> keys_changed, buttons_changed;
    std::vector<Queued>& q = s_->queue.events();
    size_t i = 0;
    for (; i < q.size(); ++i) {
        const shell::InputEvent& e = q[i].event;
        const Mods& m = q[i].mods;
        if (const auto* k = std::get_if<shell::KeyEvent>(&e)) {
            if (k->repeat) continue;
            const int slot = slot_of(k->key);
            if (slot < 0) continue;
            if (std::find(keys_changed.begin(), keys_changed.end(), slot) != keys_changed.end()) break;
            keys_changed.push_back(slot);
            io.KeysDown[slot] = k->down && !held;
            io.KeyCtrl = m.ctrl && !held, io.KeyShift = m.shift && !held, io.KeyAlt = m.alt && !held;
        } else if (const auto* t = std::get_if<shell::TextEvent>(&e)) {
            if (!held) io.AddInputCharactersUTF8(t->text.c_str());
        } else if (const auto* mv = std::get_if<shell::MouseMoveEvent>(&e)) {
            if (!buttons_changed.empty()) break;
            s_->mouse_x = mv->x, s_->mouse_y = mv->y;
        } else if (const auto* b = std::get_if<shell::MouseButtonEvent>(&e)) {
            if (b->button >= 3) continue;
            if (std::find(buttons_changed.begin(), buttons_changed.end(), b->button) != buttons_changed.end()) break;
            buttons_changed.push_back(b->button);
            s_->mouse_x = b->x, s_->mouse_y = b->y;
            io.MouseDown[TOOLKIT_BUTTON_OF_SHELLS[b->button]] = b->down && !held;
        } else if (const auto* w = std::get_if<shell::WheelEvent>(&e)) {
            if (!held) io.MouseWheel += w->dy, io.MouseWheelH += w->dx;
        } else if (const auto* win = std::get_if<shell::WindowEvent>(&e)) {
            if (win->change == shell::WindowChange::FocusLost) {
                std::fill(std::begin(io.KeysDown), std::end(io.KeysDown), false);
                io.KeyCtrl = io.KeyShift = io.KeyAlt = false;
            }
        }
    }
    s_->carried.assign(q.begin() + std::ptrdiff_t(i), q.end());
    q.clear();
    if (held) {
        std::fill(std::begin(io.KeysDown), std::end(io.KeysDown), false);
        std::fill(std::begin(io.MouseDown), std::end(io.MouseDown), false);
        io.KeyCtrl = io.KeyShift = io.KeyAlt = false;
    }
    // The toolkit reads the raw events: their point goes through the screen's bend here.
    const mapped::Point bent = crt::pointer({s_->mouse_x, s_->mouse_y});
    io.MousePos = s_->mouse_x == -FLT_MAX ? ImVec2(-FLT_MAX, -FLT_MAX) : ImVec2(bent.x / ppp, bent.y / ppp);
    ImGui::NewFrame();
}

void Host::render(shell::Gpu* gpu) {
    ImGui::SetCurrentContext(s_->ctx);
    ImGui::Render();
    // An active text field asks for the keyboard in the next frame.
    s_->text_focus = s_->ctx->WantTextInputNextFrame > 0;
    if (shell::Shell* sh = shell::active(); sh && gpu == &sh->gpu()) {
        const ImGuiMouseCursor c = ImGui::GetMouseCursor();
        sh->show_cursor(c != ImGuiMouseCursor_None);
        if (c != ImGuiMouseCursor_None) sh->set_cursor(system_cursor(c));
    }
    if (!gpu) return;
    ImFontAtlas& atlas = shared_atlas();
    const uint64_t generation = ATLAS_GENERATION.load();
    if (s_->gpu_instance != gpu->instance() || s_->uploaded != generation) {
        unsigned char* px = nullptr;
        int w = 0, h = 0;
        atlas.GetTexDataAsRGBA32(&px, &w, &h);
        if (s_->gpu_instance == gpu->instance() && s_->font_texture) gpu->delete_texture(s_->font_texture);
        s_->font_texture = gpu->create_texture(
            uint32_t(w), uint32_t(h), std::span<const uint8_t>(px, size_t(w) * size_t(h) * 4), shell::Filter::Linear);
        s_->gpu_instance = gpu->instance();
        s_->uploaded = generation;
    }
    const ImDrawData* dd = ImGui::GetDrawData();
    if (!dd || dd->CmdListsCount == 0) return;
    const float to_screen = s_->ppp, to_px = s_->ppp * s_->dpi;
    const std::optional<shell::IRect> scissor_before = gpu->scissor();
    const shell::MaterialId material_before = gpu->material();
    gpu->set_material(0);
    gpu->set_camera(
        shell::Camera2D::from_rect({0, 0, float(s_->screen.w), float(s_->screen.h)}, crt::screen_target_id()));
    const float fb_w = float(s_->screen.w) * s_->dpi, fb_h = float(s_->screen.h) * s_->dpi;
    for (int n = 0; n < dd->CmdListsCount; ++n) {
        const ImDrawList* list = dd->CmdLists[n];
        std::vector<shell::Vertex>& verts = s_->vertices;
        verts.resize(size_t(list->VtxBuffer.Size));
        for (int v = 0; v < list->VtxBuffer.Size; ++v) {
            const ImDrawVert& src = list->VtxBuffer[v];
            shell::Vertex& dst = verts[size_t(v)];
            dst.position[0] = src.pos.x * to_screen, dst.position[1] = src.pos.y * to_screen, dst.position[2] = 0;
            dst.texcoord[0] = src.uv.x, dst.texcoord[1] = src.uv.y;
            std::memcpy(dst.color, &src.col, 4);
            dst.normal[0] = dst.normal[1] = dst.normal[2] = dst.normal[3] = 0;
        }
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback) {
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
                continue;
            }
            if (cmd.ElemCount == 0) continue;
            const float x0 = std::max(0.0f, std::floor(cmd.ClipRect.x * to_px));
            const float y0 = std::max(0.0f, std::floor(cmd.ClipRect.y * to_px));
            const float x1 = std::min(fb_w, std::ceil(cmd.ClipRect.z * to_px));
            const float y1 = std::min(fb_h, std::ceil(cmd.ClipRect.w * to_px));
            if (x1 <= x0 || y1 <= y0) continue;
            gpu->set_scissor(shell::IRect{int32_t(x0), int32_t(y0), int32_t(x1 - x0), int32_t(y1 - y0)});
            // Only the vertices the command uses, its indices counted from them.
            const ImDrawIdx* idx = list->IdxBuffer.Data + cmd.IdxOffset;
            uint32_t lo = UINT32_MAX, hi = 0;
            for (uint32_t k = 0; k < cmd.ElemCount; ++k) {
                const uint32_t at = cmd.VtxOffset + idx[k];
                lo = std::min(lo, at), hi = std::max(hi, at);
            }
            if (hi >= verts.size()) continue;
            std::vector<uint16_t>& out = s_->indices;
            out.resize(cmd.ElemCount);
            for (uint32_t k = 0; k < cmd.ElemCount; ++k) out[k] = uint16_t(cmd.VtxOffset + idx[k] - lo);
            const shell::TextureId texture = cmd.TextureId == FONT_TEXTURE ? s_->font_texture
                                                                           : shell::TextureId(uintptr_t(cmd.TextureId));
            gpu->draw_mesh(std::span<const shell::Vertex>(verts.data() + lo, hi - lo + 1), out, texture);
        }
    }
    gpu->set_scissor(scissor_before);
    gpu->set_material(material_before);
}

}  // namespace ui::gui_host
