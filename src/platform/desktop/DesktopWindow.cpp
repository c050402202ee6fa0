/*
 * Creates and owns the SDL window, its OpenGL context and the ImGui context, and brackets the
 * drawing of the interface. Open goes from display check to window, context, ImGui and font, and a
 * failure on the way returns null with a reason. Per frame the scene is drawn first, then the
 * interface between BeginInterfaceFrame and EndInterfaceFrame, and Present swaps the buffers.
 * ReadPixels has to come before that swap.
 */
#include "platform/desktop/DesktopWindow.h"

#include <GL/gl.h>
#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include "platform/Log.h"

#include <cstdlib>
#include <cstring>

namespace {
// Belongs to the process, not to a window: the destructor leaves SDL's video running, and a window
// opened later uses it again.
bool sdlVideoStarted = false;

// SDL falls back to drawing off screen when it finds no display; that counts as a display only
// when it was asked for (SDL_VIDEODRIVER=offscreen).
bool OnScreenOrAskedFor() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    const bool offscreen = std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "evdev") == 0;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // If SDL picks "offscreen" by itself, this is false; with SDL_VIDEODRIVER=offscreen the names
    // match and it is true. A driver outside the three names passes either way.
    return !offscreen || (asked && std::strcmp(asked, driver) == 0);
}
}  // namespace

std::unique_ptr<DesktopWindow> DesktopWindow::Open(const Options& options, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<DesktopWindow> {
        if (error) *error = why;
        return nullptr;
    };
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // Checked before SDL starts, so a machine without any display setting gets a plain message and
    // SDL is not initialised at all.
    const bool anyDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || (asked && *asked);
    if (!anyDisplay) return fail("no display available (DISPLAY is not set; use xvfb-run or SDL_VIDEODRIVER=offscreen without one)");
    if (!sdlVideoStarted) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
            return fail(std::string("no display available (") + SDL_GetError() + ")");
        sdlVideoStarted = true;
    }
    if (!OnScreenOrAskedFor()) return fail("no display available (use xvfb-run or SDL_VIDEODRIVER=offscreen without one)");
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 4);

    std::unique_ptr<DesktopWindow> w(new DesktopWindow());
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width, options.height,
                                  flags);
    if (!w->window_) {
        // Some drivers offer no multisampling: try once more without it.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width, options.height,
                                      flags);
    }
    // The message is built before w is destroyed on return, so SDL's error text is copied before
    // the clean-up can change it. The destructor copes with a window that has no context or no
    // ImGui.
    if (!w->window_) return fail(std::string("cannot open a window (") + SDL_GetError() + ")");
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) return fail(std::string("no OpenGL 3.3 context (") + SDL_GetError() + ")");
    SDL_GL_MakeCurrent(w->window_, w->context_);
    SDL_GL_SetSwapInterval(0);  // the frame loop paces itself to the target frame rate
    glEnable(GL_MULTISAMPLE);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Null names keep ImGui from writing its settings and log files to the working directory.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(w->window_, w->context_);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    // The back-end would otherwise create these at its first NewFrame; here they are ready before
    // Load uploads the font texture.
    ImGui_ImplOpenGL3_CreateDeviceObjects();
    // Set only once both back-ends are initialised, because the destructor shuts down both when it
    // is true.
    w->imgui_ = true;
    std::string fontError;
    if (!w->fonts_.Load(&fontError)) Log::Warning("DesktopWindow: " + fontError + "; the built-in font shows Latin text only");
    return w;
}

DesktopWindow::~DesktopWindow() {
    // Undoes Open in reverse. The OpenGL back-end deletes its objects while the context still
    // exists, and the window goes last because the context was made for it.
    if (imgui_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
}

glm::ivec2 DesktopWindow::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

glm::ivec2 DesktopWindow::WindowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

void DesktopWindow::SetSize(int width, int height, bool fullScreen) {
    // Full screen takes the desktop's resolution, so width and height matter only for a window.
    // Full screen is left first so that the size applies to the window.
    SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!fullScreen) SDL_SetWindowSize(window_, width, height);
}

void DesktopWindow::BeginInterfaceFrame() {
    // ImGui locks the font atlas from NewFrame until the frame ends, so a rebuild has to happen
    // before it.
    if (fonts_.NeedsRebuild()) fonts_.Rebuild();
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
}

void DesktopWindow::EndInterfaceFrame() {
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void DesktopWindow::Present() { SDL_GL_SwapWindow(window_); }

std::vector<unsigned char> DesktopWindow::ReadPixels(glm::ivec2* size) const {
    const glm::ivec2 s = DrawableSize();
    std::vector<unsigned char> bottomUp(size_t(s.x) * size_t(s.y) * 4);
    // Alignment 1 means rows without padding, which matches the buffer of width * 4 bytes per row.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, s.x, s.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<unsigned char> topDown(bottomUp.size());
    const size_t row = size_t(s.x) * 4;
    // OpenGL delivers the bottom row first. With a height of 720, row 0 of the result is copied
    // from row 719 and row 719 from row 0.
    for (int y = 0; y < s.y; ++y) std::copy_n(&bottomUp[size_t(s.y - 1 - y) * row], row, &topDown[size_t(y) * row]);
    if (size) *size = s;
    return topDown;
}
