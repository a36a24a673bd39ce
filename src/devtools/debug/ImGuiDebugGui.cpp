/*
 * Keeps a private ImGui context between the engine and the panel code. SDL events are gathered
 * into that context's input state, BeginFrame opens an ImGui frame from them, the widget methods
 * fill it, and EndFrame turns the finished draw lists into engine geometry. Widgets may be called
 * only after BeginFrame has returned true and before EndFrame, with panel, scroll view and group
 * closed in the reverse of the order they were opened. The last panel rectangle and the last drawn
 * frame number outlive the frame, because they decide which later input events are kept from the
 * game.
 */
#include "devtools/debug/ImGuiDebugGui.h"

#include "engine/render/Renderer.h"
#include "engine/runtime/Application.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace ZAV::Runtime::Services::Debugging {

namespace {

// The panel's palette, as (red, green, blue, alpha) from 0 to 1.
const ImVec4 PANEL{0.08f, 0.09f, 0.1f, 0.96f};
const ImVec4 GROUP{0.13f, 0.14f, 0.16f, 0.9f};
const ImVec4 BUTTON{0.18f, 0.2f, 0.23f, 0.95f};
const ImVec4 BUTTON_HOVER{0.24f, 0.26f, 0.3f, 0.98f};
const ImVec4 BUTTON_PRESSED{0.15f, 0.17f, 0.2f, 0.98f};
const ImVec4 TEXT_AREA{0.1f, 0.11f, 0.13f, 0.95f};
const ImVec4 HEADER_TEXT{1.f, 0.88f, 0.55f, 1.f};
const ImVec4 GROUP_HEADING_TEXT{0.6f, 0.9f, 1.f, 1.f};
const ImVec4 BUTTON_TEXT{0.95f, 0.96f, 0.98f, 1.f};
const ImVec4 LABEL_TEXT{0.92f, 0.92f, 0.95f, 1.f};
const ImVec4 VALUE_LABEL_TEXT{0.75f, 0.82f, 0.9f, 1.f};
const ImVec4 VALUE_TEXT{0.88f, 0.95f, 0.82f, 1.f};
const ImVec4 HINT_TEXT{0.7f, 0.75f, 0.8f, 1.f};
// Pixels between a group's box and its contents. Button and TextArea also subtract the horizontal
// value from their width, so that they stop short of the box's right edge.
constexpr float GROUP_PAD_X = 10;
constexpr float GROUP_PAD_TOP = 8;
constexpr float GROUP_PAD_BOTTOM = 8;

// The text goes in as a begin and an end pointer, so the view needs no terminating zero and a
// percent sign is printed as it is. A wrap position of 0 means the right edge of the window's
// content.
void TextIn(const ImVec4& colour, std::string_view text, bool wrap) {
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    if (wrap) ImGui::PushTextWrapPos(0.f);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    if (wrap) ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
}

}  // namespace

// Whatever context was current before is put back at the end, so creating the panel does not
// redirect another user of ImGui.
ImGuiDebugGui::ImGuiDebugGui(Engine::Application& app) : _app(app) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    _context = ImGui::CreateContext();
    ImGui::SetCurrentContext(_context);
    ImGuiIO& io = ImGui::GetIO();
    // Null names keep ImGui from writing its settings and log files to disk.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.BackendRendererName = "dicegame-engine-renderer";
    io.BackendPlatformName = "dicegame-sdl-events";
    // A promise that RenderDrawData adds each command's vertex offset to its indices. It lets one
    // draw list hold more vertices than a 16-bit index can address.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    const std::pair<ImGuiKey, SDL_Scancode> keys[] = {
        {ImGuiKey_Tab, SDL_SCANCODE_TAB},
        {ImGuiKey_LeftArrow, SDL_SCANCODE_LEFT},
        {ImGuiKey_RightArrow, SDL_SCANCODE_RIGHT},
        {ImGuiKey_UpArrow, SDL_SCANCODE_UP},
        {ImGuiKey_DownArrow, SDL_SCANCODE_DOWN},
        {ImGuiKey_PageUp, SDL_SCANCODE_PAGEUP},
        {ImGuiKey_PageDown, SDL_SCANCODE_PAGEDOWN},
        {ImGuiKey_Home, SDL_SCANCODE_HOME},
        {ImGuiKey_End, SDL_SCANCODE_END},
        {ImGuiKey_Insert, SDL_SCANCODE_INSERT},
        {ImGuiKey_Delete, SDL_SCANCODE_DELETE},
        {ImGuiKey_Backspace, SDL_SCANCODE_BACKSPACE},
        {ImGuiKey_Space, SDL_SCANCODE_SPACE},
        {ImGuiKey_Enter, SDL_SCANCODE_RETURN},
        {ImGuiKey_Escape, SDL_SCANCODE_ESCAPE},
        {ImGuiKey_KeyPadEnter, SDL_SCANCODE_KP_ENTER},
        {ImGuiKey_A, SDL_SCANCODE_A},
        {ImGuiKey_C, SDL_SCANCODE_C},
        {ImGuiKey_V, SDL_SCANCODE_V},
        {ImGuiKey_X, SDL_SCANCODE_X},
        {ImGuiKey_Y, SDL_SCANCODE_Y},
        {ImGuiKey_Z, SDL_SCANCODE_Z},
    };
    // ImGui finds its navigation and editing keys through this map into KeysDown, which
    // OnPlatformEvent fills under the same SDL scancodes. The letters are there for the text-field
    // shortcuts: select all, copy, paste, cut, redo and undo.
    for (auto [key, code] : keys) io.KeyMap[key] = code;

    auto fonts = app.AssetFolder() / "fonts";
    // With an error code passed in, a failed lookup counts as a missing file instead of throwing.
    std::error_code error;
    if (std::filesystem::exists(fonts / "DejaVuSans.ttf", error) &&
        std::filesystem::exists(fonts / "DejaVuSans-Bold.ttf", error)) {
        _regular = io.Fonts->AddFontFromFileTTF((fonts / "DejaVuSans.ttf").string().c_str(), 12.f);
        _bold = io.Fonts->AddFontFromFileTTF((fonts / "DejaVuSans-Bold.ttf").string().c_str(), 12.f);
        _header = io.Fonts->AddFontFromFileTTF((fonts / "DejaVuSans-Bold.ttf").string().c_str(), 15.f);
    }
    // With no regular font loaded, all three roles share ImGui's built-in font; text still
    // appears, but without differences in weight and size.
    if (!_regular) _regular = _bold = _header = io.Fonts->AddFontDefault();

    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 0;
    style.ChildRounding = 0;
    style.FrameRounding = 2;
    style.WindowBorderSize = 0;
    style.ScrollbarSize = 10;
    style.ItemSpacing = {4, 4};

    // Two separate hooks: the subscription feeds ImGui, while the capture only answers whether the
    // game should miss an event. Both lambdas hold this object's address, so it must not move
    // while they are registered.
    _events = app.PlatformEvent().Subscribe([this](const SDL_Event& e) { OnPlatformEvent(e); });
    app.SetInputCapture([this](const SDL_Event& e) { return Takes(e); });
    ImGui::SetCurrentContext(previous);
}

// Both callbacks are dropped before the context goes, since each of them makes that context
// current. The font pointers belong to the context's atlas and end with it.
ImGuiDebugGui::~ImGuiDebugGui() {
    _app.SetInputCapture({});
    _events = {};
    ImGui::DestroyContext(_context);
}

// Mouse buttons and the wheel are only collected here and handed over by BeginFrame; position,
// text and keys go straight into the context. The switch of context is needed because another one,
// or none, may be current when an event arrives.
void ImGuiDebugGui::OnPlatformEvent(const SDL_Event& e) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(_context);
    ImGuiIO& io = ImGui::GetIO();
    switch (e.type) {
        case SDL_MOUSEMOTION:
            io.MousePos = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // ImGui numbers the buttons left 0, right 1, middle 2, which differs from SDL's order.
            // Any button other than left and right is treated as the middle one.
            int index = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
            io.MousePos = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
            // A press and release inside one frame must still count as a click.
            if (e.type == SDL_MOUSEBUTTONDOWN) _mousePressed[static_cast<size_t>(index)] = true;
            _mouseHeld[static_cast<size_t>(index)] = e.type == SDL_MOUSEBUTTONDOWN;
            break;
        }
        case SDL_MOUSEWHEEL:
            // Several wheel events between two frames add up; BeginFrame passes on the sum and
            // starts again from 0.
            _wheel += static_cast<float>(e.wheel.y);
            break;
        case SDL_TEXTINPUT:
            io.AddInputCharactersUTF8(e.text.text);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            int code = e.key.keysym.scancode;
            // The scancode is the array index, so one beyond the array is dropped rather than
            // written past its end.
            if (code >= 0 && code < static_cast<int>(IM_ARRAYSIZE(io.KeysDown)))
                io.KeysDown[code] = e.type == SDL_KEYDOWN;
            // Each mask covers the left and the right key, so releasing one Shift while the other
            // is down leaves KeyShift set.
            SDL_Keymod mods = SDL_GetModState();
            io.KeyShift = (mods & KMOD_SHIFT) != 0;
            io.KeyCtrl = (mods & KMOD_CTRL) != 0;
            io.KeyAlt = (mods & KMOD_ALT) != 0;
            break;
        }
        default:
            break;
    }
    ImGui::SetCurrentContext(previous);
}

// The one frame of slack is for events that arrive before the current frame's panel is drawn. A
// panel last drawn in frame 10 still counts in frame 11 and no longer in frame 12; -1 means it has
// never been drawn.
bool ImGuiDebugGui::DrawnLately() const {
    // A panel not drawn in the last pass is hidden and takes nothing.
    return _drawnFrame >= 0 && _app.GetTime().FrameCount() - _drawnFrame <= 1;
}

bool ImGuiDebugGui::Takes(const SDL_Event& event) {
    // Decided by where the panel was last drawn, not by the toolkit's capture flags, which trail the
    // events by a frame; a press the panel took keeps its drag and release, and one it did not take never
    // loses them.
    const bool drawn = DrawnLately();
    // Left and top edges are inside, right and bottom edges outside: a panel at x 100 with width
    // 300 covers 100 to 399. A hidden panel covers nothing.
    auto over = [&](int x, int y) {
        return drawn && x >= _panelRect.x && x < _panelRect.x + _panelRect.width && y >= _panelRect.y &&
               y < _panelRect.y + _panelRect.height;
    };
    switch (event.type) {
        case SDL_MOUSEMOTION:
            return _pressTaken || over(event.motion.x, event.motion.y);
        case SDL_MOUSEBUTTONDOWN:
            _pressTaken = over(event.button.x, event.button.y);
            return _pressTaken;
        case SDL_MOUSEBUTTONUP: {
            const bool taken = _pressTaken;
            _pressTaken = false;
            return taken;
        }
        case SDL_MOUSEWHEEL: {
            // The x and y of a wheel event are scroll amounts, so the pointer's position has to be
            // asked for separately.
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            return over(x, y);
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT: {
            if (!drawn) return false;
            ImGuiContext* previous = ImGui::GetCurrentContext();
            ImGui::SetCurrentContext(_context);
            // ImGui sets this flag while a text field is active. A panel that is merely visible
            // therefore leaves the keyboard to the game.
            const bool typing = ImGui::GetIO().WantTextInput;
            ImGui::SetCurrentContext(previous);
            return typing;
        }
        default:
            return false;
    }
}

// Uploads the glyph atlas on first use and again when the renderer's id changes, because a texture
// belongs to the renderer that made it. The panel's context must be current. If creation fails,
// the pointer stays null and the next BeginFrame tries again.
void ImGuiDebugGui::EnsureFontTexture() {
    auto& renderer = _app.GetRenderer();
    if (_fontTexture && _fontRendererId == renderer.Id()) return;
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    // The surface borrows the atlas's pixels at four bytes each, so a row 512 pixels wide has a
    // pitch of 2048. Freeing the surface leaves those pixels in place.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    _fontTexture = surface ? renderer.CreateTexture(surface) : nullptr;
    if (surface) SDL_FreeSurface(surface);
    _fontRendererId = renderer.Id();
    // Draw commands carry this raw pointer and RenderDrawData casts it back to a texture, so
    // _fontTexture has to hold the texture until drawing is done.
    io.Fonts->SetTexID(static_cast<ImTextureID>(_fontTexture.get()));
}

// False means that no ImGui frame was opened, because the renderer has no pixels or the font
// texture could not be made. Callers must then skip all widgets; EndFrame does nothing in that
// case.
bool ImGuiDebugGui::BeginFrame() {
    auto& renderer = _app.GetRenderer();
    if (!renderer.HasPixels()) return false;
    ImGui::SetCurrentContext(_context);
    EnsureFontTexture();
    if (!_fontTexture) return false;
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = {static_cast<float>(renderer.Width()), static_cast<float>(renderer.Height())};
    // ImGui needs a time step above zero, so a delta of 0 is reported as one millisecond.
    io.DeltaTime = std::max(_app.GetTime().UnscaledDeltaTime(), 1.f / 1000.f);
    for (size_t i = 0; i < _mousePressed.size(); ++i) {
        // After a quick press and release, held is already false but pressed is still true. ImGui
        // then sees the button down in this frame and up in the next, which it counts as a click.
        io.MouseDown[i] = _mousePressed[i] || _mouseHeld[i];
        _mousePressed[i] = false;
    }
    io.MouseWheel = _wheel;
    _wheel = 0;
    ImGui::NewFrame();
    ImGui::PushFont(_regular);
    _inFrame = true;
    return true;
}

// The font pushed by BeginFrame has to be popped before Render closes the frame. The frame number
// is recorded only here, so a frame that was never opened does not make the panel count as drawn.
void ImGuiDebugGui::EndFrame() {
    if (!_inFrame) return;
    ImGui::PopFont();
    ImGui::Render();
    RenderDrawData(ImGui::GetDrawData());
    _inFrame = false;
    _drawnFrame = _app.GetTime().FrameCount();
}

// Replays the draw lists in their order, since later geometry covers earlier geometry. A list's
// vertices are converted once and shared by its commands; each command draws its own run of
// indices under its own clip rectangle.
void ImGuiDebugGui::RenderDrawData(ImDrawData* data) {
    if (!data || data->CmdListsCount == 0) return;
    auto& renderer = _app.GetRenderer();
    std::vector<Engine::Vertex> vertices;
    std::vector<int> indices;
    // Subtracted from positions and clip rectangles alike, so that both start at 0 in the
    // renderer's coordinates.
    const ImVec2 origin = data->DisplayPos;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        vertices.resize(static_cast<size_t>(list->VtxBuffer.Size));
        for (int i = 0; i < list->VtxBuffer.Size; ++i) {
            const ImDrawVert& v = list->VtxBuffer[i];
            auto& out = vertices[static_cast<size_t>(i)];
            out.x = v.pos.x - origin.x;
            out.y = v.pos.y - origin.y;
            out.u = v.uv.x;
            out.v = v.uv.y;
            // The shifts bring each channel down to the low byte and the cast drops the rest.
            // ImGui's own shift constants keep this right for either channel order.
            out.color = {
                static_cast<uint8_t>(v.col >> IM_COL32_R_SHIFT), static_cast<uint8_t>(v.col >> IM_COL32_G_SHIFT),
                static_cast<uint8_t>(v.col >> IM_COL32_B_SHIFT), static_cast<uint8_t>(v.col >> IM_COL32_A_SHIFT)};
        }
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback) {
                // The reset value is a marker and not a real function, so it must not be called.
                // There is nothing to reset, as clip and texture are given anew with each draw.
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
                continue;
            }
            const ImVec4 clip{cmd.ClipRect.x - origin.x, cmd.ClipRect.y - origin.y, cmd.ClipRect.z - origin.x,
                              cmd.ClipRect.w - origin.y};
            if (clip.z <= clip.x || clip.w <= clip.y) continue;
            // ImGui gives two corners, the renderer wants a corner and a size: 12, 40, 312, 240
            // becomes x 12, y 40, width 300, height 200.
            renderer.SetClip(Engine::RectI{static_cast<int>(clip.x), static_cast<int>(clip.y),
                                           static_cast<int>(clip.z - clip.x), static_cast<int>(clip.w - clip.y)});
            indices.clear();
            // IdxOffset is where the command's run begins in the index buffer, and VtxOffset is
            // added to every index read: index 5 with an offset of 65536 means vertex 65541.
            for (unsigned i = 0; i < cmd.ElemCount; ++i)
                indices.push_back(
                    static_cast<int>(list->IdxBuffer[static_cast<int>(cmd.IdxOffset + i)] + cmd.VtxOffset));
            renderer.DrawGeometry(static_cast<const Engine::Texture*>(cmd.GetTexID()), vertices, indices);
        }
    }
    // Lifts the clip so that the last command's rectangle does not cut off whatever is drawn next.
    renderer.SetClip(std::nullopt);
}

// The rectangle is stored for Takes, which tests the pointer against it. Begin reads the pushed
// colour and padding, so both can be popped straight after it.
void ImGuiDebugGui::BeginPanel(const DebugPanelRect& rect) {
    _panelRect = rect;
    ImGui::SetNextWindowPos({rect.x, rect.y});
    ImGui::SetNextWindowSize({rect.width, rect.height});
    ImGui::PushStyleColor(ImGuiCol_WindowBg, PANEL);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {12, 10});
    // Position and size come from the caller at each call, hence no moving, resizing or saved
    // settings. Scrolling belongs to the child window opened by BeginScrollView.
    ImGui::Begin("Debug Panel", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollbar);
    ImGui::PopStyleVar();
    ImGui::PopStyleColor();
}

void ImGuiDebugGui::EndPanel() {
    // ImGui wants an End for every Begin, whatever Begin returned, which is why that result is not
    // tested.
    ImGui::End();
}

void ImGuiDebugGui::Header(std::string_view text) {
    ImGui::PushFont(_header);
    ImGui::SetCursorPos({ImGui::GetCursorPosX() + 4, ImGui::GetCursorPosY() + 2});
    TextIn(HEADER_TEXT, text, false);
    ImGui::Dummy({0, 2});
    ImGui::PopFont();
}

// ImGui adds its item spacing of 4 after each item, so that much is taken off first: 10 pixels
// become an item 6 high plus 4 of spacing. Requests below 4 still advance by 4.
void ImGuiDebugGui::Space(float pixels) {
    ImGui::Dummy({0, std::max(0.f, pixels - ImGui::GetStyle().ItemSpacing.y)});
}

// The caller owns the scroll position. It must keep both values between frames and pass the same
// ones to EndScrollView, which writes back where ImGui has ended up.
void ImGuiDebugGui::BeginScrollView(float& scrollX, float& scrollY) {
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4{0, 0, 0, 0});
    // A size of 0 by 0 takes all the space left in the panel.
    ImGui::BeginChild("entries", {0, 0}, false);
    ImGui::SetScrollX(scrollX);
    ImGui::SetScrollY(scrollY);
}

void ImGuiDebugGui::EndScrollView(float& scrollX, float& scrollY) {
    // Read before EndChild, because the getters refer to the current window.
    scrollX = ImGui::GetScrollX();
    scrollY = ImGui::GetScrollY();
    ImGui::EndChild();
    ImGui::PopStyleColor();
}

void ImGuiDebugGui::Hint(std::string_view text) {
    TextIn(HINT_TEXT, text, true);
}

void ImGuiDebugGui::BeginGroup() {
    // The group's box is drawn behind its contents once their size is known.
    ImGui::GetWindowDrawList()->ChannelsSplit(2);
    // Contents go to channel 1, and EndGroup puts the box into channel 0, which the merge places
    // underneath. ImGui does not allow a nested split of one draw list, so a group must be ended
    // before the next one begins.
    ImGui::GetWindowDrawList()->ChannelsSetCurrent(1);
    ImGui::BeginGroup();
    // An item 4 high plus the item spacing of 4 makes up the 8 pixels of top padding.
    ImGui::Dummy({0, GROUP_PAD_TOP - ImGui::GetStyle().ItemSpacing.y});
    ImGui::Indent(GROUP_PAD_X);
    ImGui::PushItemWidth(-GROUP_PAD_X);
    ++_groupDepth;
}

void ImGuiDebugGui::EndGroup() {
    ImGui::PopItemWidth();
    ImGui::Unindent(GROUP_PAD_X);
    // The spacer takes the whole remaining width, which stretches the group's bounds to the full
    // row however short its entries are.
    ImGui::Dummy({ImGui::GetContentRegionAvail().x, GROUP_PAD_BOTTOM - ImGui::GetStyle().ItemSpacing.y});
    ImGui::EndGroup();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->ChannelsSetCurrent(0);
    // Once EndGroup has run, the whole group counts as the last item, so these corners are the
    // bounds of its box.
    draw->AddRectFilled(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), ImGui::GetColorU32(GROUP), 3.f);
    draw->ChannelsMerge();
    --_groupDepth;
}

void ImGuiDebugGui::GroupHeading(std::string_view text) {
    ImGui::PushFont(_bold);
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + 2);
    TextIn(GROUP_HEADING_TEXT, text, false);
    ImGui::PopFont();
}

// The id sets entries with equal labels apart; it has to differ between the widgets of one panel,
// or ImGui would confuse them.
bool ImGuiDebugGui::Button(std::string_view label, int id) {
    ImGui::PushID(id);
    ImGui::PushStyleColor(ImGuiCol_Button, BUTTON);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, BUTTON_HOVER);
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, BUTTON_PRESSED);
    // Hovering is tested before the button exists, because its text colour must be pushed first.
    // The area is therefore estimated from the cursor, the free width and the frame height.
    const bool hovered = ImGui::IsMouseHoveringRect(ImGui::GetCursorScreenPos(),
                                                    {ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x,
                                                     ImGui::GetCursorScreenPos().y + ImGui::GetFrameHeight() + 12});
    ImGui::PushStyleColor(ImGuiCol_Text, hovered ? ImVec4{1, 1, 1, 1} : BUTTON_TEXT);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, {10, 6});
    ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, {0.f, 0.5f});
    // ImGui reads the label up to a terminating zero, which a string_view does not promise.
    const std::string text(label);
    // A negative width leaves that many pixels free on the right: 11 inside a group, 1 outside.
    // Height 0 fits the text and its padding.
    const bool pressed = ImGui::Button(text.c_str(), {-GROUP_PAD_X * (_groupDepth > 0 ? 1.f : 0.f) - 1.f, 0});
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor(4);
    ImGui::PopID();
    return pressed;
}

void ImGuiDebugGui::Label(std::string_view text) {
    TextIn(LABEL_TEXT, text, true);
}

// Rows given the same labelWidth line up their values in one column. Labels are not clipped, so
// the width should exceed the widest label. The row's start is added because SameLine does not
// measure from the cursor.
void ImGuiDebugGui::ValueRow(std::string_view label, std::string_view value, float labelWidth) {
    const float start = ImGui::GetCursorPosX();
    TextIn(VALUE_LABEL_TEXT, label, false);
    ImGui::SameLine(start + labelWidth);
    TextIn(VALUE_TEXT, value, true);
}

// Edits the caller's string in place, growing it as the user types, and returns true in a frame
// that changed it. A read-only area is disabled as well, so it is dimmed and takes no focus.
bool ImGuiDebugGui::TextArea(int id, std::string& text, float minHeight, bool readOnly) {
    ImGui::PushID(id);
    ImGui::PushStyleColor(ImGuiCol_FrameBg, TEXT_AREA);
    ImGui::PushStyleColor(ImGuiCol_Text, LABEL_TEXT);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, {8, 6});
    if (readOnly) ImGui::BeginDisabled();
    // Lines do not wrap in this widget, so counting line breaks gives the height: three breaks
    // make four lines. The 12 added below is the frame padding of 6 above and below, and minHeight
    // is the lower limit.
    const float lines = static_cast<float>(std::count(text.begin(), text.end(), '\n') + 1);
    const float height = std::max(minHeight, lines * ImGui::GetTextLineHeight() + 12.f);
    const bool edited =
        ImGui::InputTextMultiline("##text", &text, {-GROUP_PAD_X * (_groupDepth > 0 ? 1.f : 0.f) - 1.f, height},
                                  readOnly ? ImGuiInputTextFlags_ReadOnly : 0);
    if (readOnly) ImGui::EndDisabled();
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(2);
    ImGui::PopID();
    return edited;
}

}  // namespace ZAV::Runtime::Services::Debugging
