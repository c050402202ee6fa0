#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/FontAtlas.h"

struct SDL_Window;

// The game's window: SDL2 with an OpenGL 3.3 core context and a Dear ImGui context (SDL2 and
// OpenGL 3 back-ends) with the interface font. One window per process.
class DesktopWindow {
public:
    struct Options {
        std::string title = "Brelvak";
        int width = 1280;
        int height = 720;
        bool hidden = false;  // for tests and screenshots
        bool resizable = true;
    };

    // Null with *error (one line naming the cause) when there is no display or no OpenGL 3.3.
    static std::unique_ptr<DesktopWindow> Open(const Options& options, std::string* error);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    SDL_Window* window() const { return window_; }
    glm::ivec2 DrawableSize() const;  // pixels of the framebuffer
    glm::ivec2 WindowSize() const;    // window units of the pointer
    void SetSize(int width, int height, bool fullScreen);
    FontAtlas& fonts() { return fonts_; }

    void BeginInterfaceFrame();  // rebuilds the font when needed, then starts an ImGui frame
    void EndInterfaceFrame();    // renders the ImGui frame over what was drawn
    void Present();

    // The framebuffer's pixels, RGBA rows from the top.
    std::vector<unsigned char> ReadPixels(glm::ivec2* size) const;

private:
    DesktopWindow() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool imgui_ = false;
    FontAtlas fonts_;
};
