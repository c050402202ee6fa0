// The studio's code lives in the tool, which this test binary does not link: it is built here.
#include "tools/Sdf.cpp"  // NOLINT(bugprone-suspicious-include): built here on purpose
