# Writes the build's identity for the game to show: the project version, and the commit it was
# built from (git), or the day of the build when the sources are not a git checkout.
# Usage: cmake -DSRC=<source dir> -DOUT=<header> -DVERSION=<x.y.z> -P BuildInfo.cmake
# The header is rewritten only when its text changes, so an unchanged build compiles nothing.
set(commit "")
find_program(GIT_EXECUTABLE git)
if(GIT_EXECUTABLE)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SRC} rev-parse --short=10 HEAD
    OUTPUT_VARIABLE commit ERROR_QUIET RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(failed)
    set(commit "")
  endif()
endif()
string(TIMESTAMP day "%Y-%m-%d" UTC)
if(commit)
  set(build "${commit}")
else()
  set(build "${day}")
endif()
set(text "// Made by cmake/BuildInfo.cmake.\n#pragma once\n#define BRELVAK_VERSION \"${VERSION}\"\n#define BRELVAK_BUILD \"${build}\"\n#define BRELVAK_COMMIT \"${commit}\"\n")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
else()
  set(old "")
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUT} "${text}")
endif()
