/*
 * Wraps the compiled-in version, build and commit values as strings.
 */
#include "platform/BuildInfo.h"

#include "BuildInfoValues.h"

std::string BuildInfo::Version() { return BRELVAK_VERSION; }
std::string BuildInfo::Build() { return BRELVAK_BUILD; }
std::string BuildInfo::Commit() { return BRELVAK_COMMIT; }
