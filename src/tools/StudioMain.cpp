// brelvak-studio: the studio command of brelvak-tool built with the desktop back-end, which draws
// the unit portraits. The headless brelvak-tool runs it for `brelvak-tool studio`; the options are
// the same. Exit codes: 0 success, 1 runtime failure, 2 usage error.
#include <CLI/CLI.hpp>
#include <cstdio>

#include "platform/Log.h"
#include "tools/StudioCommand.h"

int main(int argc, char** argv) {
    Log::SetSink({});
    CLI::App app{"Brelvak studio: unit portraits for the shop, or with --pictures the badges, icons and flags", "brelvak-studio"};
    StudioOptions options;
    AddStudioOptions(app, options);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) return app.exit(e);  // --help
        std::fprintf(stderr, "brelvak-tool studio: %s (see --help)\n", e.what());
        return 2;
    }
    return RunStudioCommand(options);
}
