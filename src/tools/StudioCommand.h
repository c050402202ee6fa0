#pragma once
#include <string>

namespace CLI {
class App;
}

// `brelvak-tool studio`: the developer studio. It stands one unit at a time on the studio stage
// (StudioScene), renders it off screen and saves "<out>/<CharacterId>.png", a square portrait of
// `size` pixels (drawn at twice the size and scaled down); by default every unit of content/units
// into the content folder's "Shop Thumbnail". With `pictures` it paints the rank badges, interface
// icons, flags and the flag list into the content folder (or `out`) instead, with no window.
//
// brelvak-tool itself is headless (it links no window, drawing or sound library): the portraits
// are rendered by brelvak-studio, the same command built with the desktop back-end, which the tool
// runs in its place from its own folder.
struct StudioOptions {
    std::string outDir;  // "" for the default folder
    std::string unitId;  // "" for every unit
    int size = 256;
    bool pictures = false;
};

// Adds the subcommand and its options to the tool's command line.
CLI::App* AddStudioCommand(CLI::App& app, StudioOptions& options);
// Adds the options alone, to the command line of brelvak-studio.
void AddStudioOptions(CLI::App& command, StudioOptions& options);
// Returns the exit code: 0, or 1 with one line on standard error (unknown unit, no OpenGL, no
// brelvak-studio beside a headless tool, a file that cannot be written).
int RunStudioCommand(const StudioOptions& options);
