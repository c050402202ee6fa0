#pragma once
#include <string>

// The identity of this build, fixed when it was compiled: the project's version ("1.0.0") and the
// build, which is the commit the sources were checked out at ("3f2a9c1d0e"), or the day of the
// build ("2026-12-24") for sources outside git.
class BuildInfo {
public:
    static std::string Version();
    static std::string Build();
    static std::string Commit();  // empty outside git
};
