/*
 * Writes unit portraits as PNG files, or the painted badges and icons, into a folder.
 * RunStudioCommand picks the path: pictures are painted without consulting any unit template,
 * while portraits first need a known unit id or a non-empty template list. BRELVAK_HAS_DESKTOP
 * chooses at build time between two RenderPortraits: one draws each unit in a hidden window, reads
 * the pixels back and shrinks them, the other replaces the process with a renderer binary beside
 * it. The options must be filled by the command-line parser before the run, and failures leave
 * through ToolIo::Fail.
 */
#include "tools/StudioCommand.h"

#include <unistd.h>
#include <CLI/CLI.hpp>
#include <algorithm>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/Resources.h"
#include "platform/World.h"
#include "tools/PictureSet.h"
#include "tools/StudioScene.h"
#include "tools/ToolIo.h"
#include "units/UnitTemplate.h"

#ifdef BRELVAK_HAS_DESKTOP
#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/SceneRenderer.h"
#include "platform/desktop/Screenshot.h"
#endif

namespace {
constexpr const char* kCommand = "studio";

namespace fs = std::filesystem;

// The units to portray: the one asked for, else every template in content/units.
std::vector<std::string> UnitsToPortray(const StudioOptions& options) {
    if (!options.unitId.empty()) return {options.unitId};
    std::vector<std::string> ids;
    // Keeps what follows the first slash, so "units/Abc" gives "Abc". Without a slash, find
    // returns npos, and npos + 1 wraps to 0, which keeps the whole name.
    for (const std::string& rel : Resources::List("units")) ids.push_back(rel.substr(rel.find('/') + 1));
    return ids;
}

int PaintPictures(const StudioOptions& options) {
    const std::string folder = options.outDir.empty() ? Resources::ContentRoot() : options.outDir;
    int written = 0;
    std::string error;
    if (!PictureSet::WriteAll(folder, &written, &error)) return ToolIo::Fail(kCommand, error);
    std::printf("painted %d files into %s\n", written, folder.c_str());
    return 0;
}

#ifdef BRELVAK_HAS_DESKTOP
constexpr const char* kThumbnailFolder = "Shop Thumbnail";
constexpr int kSupersampling = 2;  // portraits are drawn at this multiple of their size

// Averages factor × factor blocks of pixels, then darkens the corners a little.
std::vector<unsigned char> Finish(const std::vector<unsigned char>& rgba, glm::ivec2 size, int factor) {
    const glm::ivec2 out = size / factor;
    std::vector<unsigned char> result(size_t(out.x) * size_t(out.y) * 4);
    const glm::vec2 centre = glm::vec2(out) * 0.5f;
    // Distance from the centre to a corner, so r below runs from about 0 in the middle to about 1
    // in the corners.
    const float reach = glm::length(centre);
    for (int y = 0; y < out.y; ++y)
        for (int x = 0; x < out.x; ++x) {
            glm::vec3 sum(0.0f);
            for (int dy = 0; dy < factor; ++dy)
                for (int dx = 0; dx < factor; ++dx) {
                    const size_t i = (size_t(y * factor + dy) * size_t(size.x) + size_t(x * factor + dx)) * 4;
                    sum += glm::vec3(rgba[i], rgba[i + 1], rgba[i + 2]);
                }
            // The half pixel measures from the pixel's centre: in a 256 pixel picture, pixel (0,
            // 0) lies 127.5 from the middle on both axes, so r is 127.5 / 128, about 0.996.
            const float r = glm::length(glm::vec2(x, y) + 0.5f - centre) / reach;
            // Full brightness up to r = 0.55, then a smooth fall to 0.78 at the corner; halfway,
            // at r = 0.775, the shade is 0.89.
            const float shade = 1.0f - 0.22f * glm::smoothstep(0.55f, 1.0f, r);
            const glm::vec3 c = sum / float(factor * factor) * shade;
            const size_t o = (size_t(y) * size_t(out.x) + size_t(x)) * 4;
            for (int k = 0; k < 3; ++k) result[o + size_t(k)] = (unsigned char)std::clamp(std::lround(c[k]), 0l, 255l);
            // The source alpha is never read: the picture is written fully opaque.
            result[o + 3] = 255;
        }
    return result;
}

void AskForOffscreenDrawing() {
    // Applies only when there is no display and the caller named no driver, so an explicit choice
    // wins. It has to run before the window opens, because SDL reads the variable when its video
    // starts.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

int RenderPortraits(const StudioOptions& options, const std::vector<std::string>& ids) {
    AskForOffscreenDrawing();
    DesktopWindow::Options windowOptions;
    windowOptions.title = "Brelvak Studio";
    windowOptions.width = windowOptions.height = options.size * kSupersampling;
    windowOptions.hidden = true;
    windowOptions.resizable = false;
    std::string error;
    std::unique_ptr<DesktopWindow> window = DesktopWindow::Open(windowOptions, &error);
    if (!window) return ToolIo::Fail(kCommand, error);
    std::unique_ptr<SceneRenderer> renderer = SceneRenderer::Create(&error);
    if (!renderer) return ToolIo::Fail(kCommand, "cannot draw: " + error);
    const glm::ivec2 drawable = window->DrawableSize();
    // Derived from the drawable actually obtained, which can differ from the size asked for: 512 /
    // 256 gives 2, 1024 / 256 gives 4. The lower bound of 1 keeps Finish from dividing by zero
    // when the drawable is smaller than the portrait.
    const int factor = std::max(1, drawable.x / options.size);
    const fs::path folder = options.outDir.empty() ? fs::path(Resources::ContentRoot()) / kThumbnailFolder : fs::path(options.outDir);
    std::error_code ec;
    // This overload reports through ec instead of throwing; a folder that could not be made shows
    // up as a failed SavePng below.
    fs::create_directories(folder, ec);
    for (const std::string& id : ids) {
        // A new world for each unit keeps the previous unit, stage and camera out of the picture.
        // screenSize must be set before Build, which fits the camera by dividing by it.
        World world;
        world.screenSize = glm::vec2(drawable);
        StudioScene scene;
        // The first failure ends the run; portraits saved for earlier ids stay on disk.
        if (!scene.Build(world, id, &error)) return ToolIo::Fail(kCommand, error);
        renderer->Render(world, drawable);
        glm::ivec2 size;
        const std::vector<unsigned char> pixels = window->ReadPixels(&size);
        const std::string path = (folder / (id + ".png")).string();
        if (!Screenshot::SavePng(path, Finish(pixels, size, factor), size / factor)) return ToolIo::Fail(kCommand, "cannot write " + path);
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
#else
constexpr const char* kRendererBinary = "brelvak-studio";

// The headless tool hands the portraits to brelvak-studio in its own folder, with the same options.
int RenderPortraits(const StudioOptions& options, const std::vector<std::string>&) {
    std::error_code ec;
    // On Linux this link names the running executable, so the renderer is found whatever the
    // working directory or PATH. If it cannot be read, the empty path leads to the message below.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    const fs::path studio = ec ? fs::path() : self.parent_path() / kRendererBinary;
    if (studio.empty() || !fs::exists(studio, ec))
        return ToolIo::Fail(kCommand, std::string("this build has no renderer (") + kRendererBinary +
                                          " is built with the desktop back-end: ./brelvak tool studio builds it)");
    // The first entry becomes the renderer's argv[0]. The id list is not passed on, since the
    // renderer works it out again from the same options, and --pictures never gets this far.
    std::vector<std::string> args = {kRendererBinary, "--size", std::to_string(options.size)};
    if (!options.outDir.empty()) args.insert(args.end(), {"--out", options.outDir});
    if (!options.unitId.empty()) args.insert(args.end(), {"--unit", options.unitId});
    std::vector<char*> argv;
    // These pointers refer to the strings inside args, so args must be complete before this loop
    // and stay unchanged until execv.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // execv discards this process's stdio buffers, so text still waiting in stdout would be lost
    // without the flush.
    std::fflush(stdout);
    // Returns only on failure. On success the renderer takes over this process, and its exit code
    // becomes the command's.
    execv(studio.c_str(), argv.data());
    return ToolIo::Fail(kCommand, "cannot run " + studio.string() + ": " + std::strerror(errno));
}
#endif
}  // namespace

CLI::App* AddStudioCommand(CLI::App& app, StudioOptions& options) {
    CLI::App* studio = app.add_subcommand(kCommand, "Unit portraits for the shop, or with --pictures the badges and icons");
    AddStudioOptions(*studio, options);
    return studio;
}

void AddStudioOptions(CLI::App& command, StudioOptions& options) {
    CLI::App* studio = &command;
    // The parser writes straight into options, so that object must outlive the parse.
    studio->add_option("--out", options.outDir,
                       "Folder to write into (default: the content folder's \"Shop Thumbnail\", or with --pictures the content folder)");
    studio->add_option("--unit", options.unitId, "Only this unit, such as CharacterHumanPeasant");
    // The lower limit also matters to RenderPortraits, which divides by size.
    studio->add_option("--size", options.size, "Portrait width and height in pixels (16 to 1024)")->check(CLI::Range(16, 1024));
    studio->add_flag("--pictures", options.pictures, "Paint the rank badges and interface icons instead (the flags: scripts/flags.py)");
}

int RunStudioCommand(const StudioOptions& options) {
    // Tested first, so --unit and --size have no effect together with --pictures.
    if (options.pictures) return PaintPictures(options);
    if (!options.unitId.empty() && !UnitTemplate::Find(options.unitId)) {
        // Looked up after Find, because the reason comes from the log lines written while loading
        // the template.
        const std::string why = ToolIo::TemplateLoadError(options.unitId);
        return ToolIo::Fail(kCommand, "unknown unit \"" + options.unitId + "\"" +
                                          (why.empty() ? " (no template units/" + options.unitId + ".json)" : " (" + why + ")"));
    }
    const std::vector<std::string> ids = UnitsToPortray(options);
    if (ids.empty()) return ToolIo::Fail(kCommand, "no unit templates under " + Resources::ContentRoot() + "/units");
    return RenderPortraits(options, ids);
}
