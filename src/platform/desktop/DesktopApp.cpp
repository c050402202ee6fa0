/*
 * Ties window, input, world steps, drawing and sound into one frame loop. Open builds the parts,
 * Attach prepares a world, and Run then repeats Frame, which pumps events, runs the steps due,
 * draws, saves a requested screenshot and presents. Run measures the real time between frame
 * starts, so the time spent waiting in Pace counts towards the next frame's steps. The audio
 * back-end and the link opener are registered globally by Open and taken back by the destructor.
 */
#include "platform/desktop/DesktopApp.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <cstdio>
#include <ctime>

#include "platform/DataFolder.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/desktop/SceneRenderer.h"
#include "platform/desktop/Screenshot.h"
#include "platform/desktop/SdlAudioBackend.h"
#include "platform/desktop/UIRenderer.h"

std::unique_ptr<DesktopApp> DesktopApp::Open(const Options& options, std::string* error) {
    // The constructor is private, so make_unique cannot reach it. On an early return the
    // unique_ptr destroys whatever has been built so far.
    std::unique_ptr<DesktopApp> app(new DesktopApp());
    app->window_ = DesktopWindow::Open(options.window, error);
    if (!app->window_) return nullptr;
    // The window has to come first: opening it makes the OpenGL context current and creates the
    // ImGui context. It is also the first member, so it is destroyed after the renderers.
    app->scene_ = SceneRenderer::Create(error);
    if (!app->scene_) return nullptr;
    app->ui_ = std::make_unique<UIRenderer>(app->window_->fonts());
    app->title_ = options.window.title;
    if (options.audio) {
        std::string why;
        app->audio_ = SdlAudioBackend::Open(&why);
        if (app->audio_)
            AudioBackend::Install(app->audio_.get());
        else
            Log::Warning("DesktopApp: " + why + "; the game plays silently");
    }
    // SDL hands the link to xdg-open and answers success also when there is none.
    Device::SetLinkOpener([](const std::string& url) { return Device::SystemOpensLinks() && SDL_OpenURL(url.c_str()) == 0; });
    return app;
}

DesktopApp::~DesktopApp() {
    // This body runs before audio_ is destroyed, so the back-end is uninstalled while it still
    // exists and Current never returns a dangling pointer to it.
    if (audio_) AudioBackend::Install(nullptr);
    Device::SetLinkOpener(nullptr);
}

void DesktopApp::Attach(World& world) {
    world.drawsFrames = true;
    clock_ = FixedStepClock(world.fixedStep);
    world.screenSize = glm::vec2(window_->DrawableSize());
}

bool DesktopApp::PumpEvents(World& world) {
    const glm::vec2 drawable(window_->DrawableSize());
    // Size and scale are read again each frame, before the events, so that a resized window or a
    // move to a display of another density applies to the pointer positions handled below.
    world.screenSize = drawable;
    input_.SetScale(glm::vec2(window_->WindowSize()), drawable);
    bool quit = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // Keyboard events are held in a queue and reach ImGui only through Deliver below; the
        // other events go to ImGui at once. Both kinds still pass through input_.Handle in this
        // loop.
        if (InterfaceKeyQueue::IsKeyboard(event))
            interfaceKeys_.Push(event);
        else
            ImGui_ImplSDL2_ProcessEvent(&event);
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F12 && !event.key.repeat) screenshotRequested_ = true;
        // A minimised window is the desktop's background: the game hears it leave and return.
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_MINIMIZED) world.applicationPause.Invoke(true);
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_RESTORED) world.applicationPause.Invoke(false);
        if (input_.Handle(event, world.GetInput(), *ui_, ImGui::GetIO().WantTextInput)) quit = true;
    }
    input_.EndEvents(world.GetInput(), *ui_);
    // The text editor acts on the keys of ImGui's key map; on letters only with Ctrl.
    const auto isEditingKey = [](const SDL_KeyboardEvent& key) {
        // ImGui's SDL2 back-end fills KeyMap with scancodes, so the comparison uses the scancode,
        // not the key code. Ctrl+C counts as an editing key through the letter test, a plain C
        // does not.
        const SDL_Scancode code = key.keysym.scancode;
        if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return (key.keysym.mod & KMOD_CTRL) != 0;
        const ImGuiIO& io = ImGui::GetIO();
        for (int i = 0; i < ImGuiKey_COUNT; ++i)
            if (io.KeyMap[i] == int(code)) return true;
        return false;
    };
    // Comes after the loop, when the whole batch of the frame is queued and the interface has seen
    // this frame's pointer events, which can change whether text is being edited.
    interfaceKeys_.Deliver(ui_->IsEditingText() && !ui_->EditorTakesKeys(), isEditingKey,
                           [](const SDL_Event& e) { ImGui_ImplSDL2_ProcessEvent(&e); });
    return !quit;
}

void DesktopApp::RenderFrame(World& world) {
    const glm::ivec2 size = window_->DrawableSize();
    scene_->Render(world, size);
    window_->BeginInterfaceFrame();
    ui_->Draw(world, glm::vec2(size));
    window_->EndInterfaceFrame();
}

void DesktopApp::Present() { window_->Present(); }

bool DesktopApp::Frame(World& world, double realSeconds) {
    return Frame(world, realSeconds, [&world] { world.Step(); });
}

bool DesktopApp::Frame(World& world, double realSeconds, const std::function<void()>& step) {
    // Presses stay in the world's input until a step has seen them: World::Step clears them at its
    // end, so a frame without a step hands them on and a second step of one frame sees none again.
    if (!PumpEvents(world)) return false;
    const int due = clock_.Advance(realSeconds);
    // With no step due the loop is skipped and the world is drawn again as it stands.
    for (int i = 0; i < due; ++i) step();
    RenderFrame(world);
    // The screenshot reads the back buffer, whose content is undefined after a swap, so it must be
    // taken between drawing and presenting.
    if (screenshotRequested_) SaveScreenshot();
    Present();
    return true;
}

void DesktopApp::SaveScreenshot() {
    screenshotRequested_ = false;
    char name[64];
    const std::time_t now = std::time(nullptr);
    std::strftime(name, sizeof name, "screenshot-%Y%m%d-%H%M%S.png", std::localtime(&now));
    const std::string path = DataFilePath(name);
    glm::ivec2 size;
    if (Screenshot::SavePng(path, ReadPixels(&size), size))
        Log::Info("DesktopApp: screenshot saved to " + path);
    else
        Log::Error("DesktopApp: cannot write the screenshot " + path);
}

void DesktopApp::Pace(uint64_t frameStart, int framesPerSecond) const {
    if (framesPerSecond <= 0) return;
    const double frequency = double(SDL_GetPerformanceFrequency());
    // The deadline counts from the start of the frame, so work already done shortens the wait. At
    // 50 frames per second it lies 20 ms after frameStart; a frame that took 12 ms waits about 8.
    const double end = double(frameStart) + frequency / double(framesPerSecond);
    for (;;) {
        const double now = double(SDL_GetPerformanceCounter());
        const double leftMs = (end - now) * 1000.0 / frequency;
        if (leftMs <= 0) return;
        // SDL_Delay can sleep longer than asked, so the sleep stops about 1 ms short: with 8.0 ms
        // left it asks for 7. The rest is spent in zero delays that yield the processor and check
        // the clock again.
        if (leftMs > 1.5)
            SDL_Delay(Uint32(leftMs - 1.0));
        else
            SDL_Delay(0);
    }
}

void DesktopApp::ShowFrameRate(double seconds, int frames) {
    char title[128];
    std::snprintf(title, sizeof title, "%s - %.0f fps", title_.c_str(), seconds > 0 ? double(frames) / seconds : 0.0);
    SDL_SetWindowTitle(window_->window(), title);
}

void DesktopApp::Run(World& world, const std::function<int()>& targetFrameRate) {
    Attach(world);
    const double frequency = double(SDL_GetPerformanceFrequency());
    uint64_t last = SDL_GetPerformanceCounter();
    uint64_t windowStart = last;
    int framesInWindow = 0;
    while (!Device::QuitRequested()) {
        const uint64_t frameStart = SDL_GetPerformanceCounter();
        const double realSeconds = double(frameStart - last) / frequency;
        last = frameStart;
        if (!Frame(world, realSeconds)) break;
        ++framesInWindow;
        const double windowSeconds = double(SDL_GetPerformanceCounter() - windowStart) / frequency;
        // The title changes about once a second and shows the average since the last change: 63
        // frames in 1.05 s give 60 fps.
        if (windowSeconds >= 1.0) {
            ShowFrameRate(windowSeconds, framesInWindow);
            windowStart = SDL_GetPerformanceCounter();
            framesInWindow = 0;
        }
        Pace(frameStart, targetFrameRate ? targetFrameRate() : 0);
    }
}
