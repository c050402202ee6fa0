#!/usr/bin/env bash
# Checks the project's own sources (src, tests, bench, fuzz): clang-tidy with .clang-tidy over every
# translation unit of a build (its compile_commands.json, which every build folder writes), then
# clang-format --dry-run -Werror with .clang-format. Exit 0 when both are clean, 1 on a finding,
# 2 on a usage error.
# Usage: scripts/lint.sh [--tidy-only | --format-only] [-j N] [BUILD_DIR]
#   BUILD_DIR: default $BRELVAK_BUILD_DIR or build; a clang build gives clang-tidy the same flags.
#   Files given after -- are the only ones checked (say the ones a change touches).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BRELVAK_BUILD_DIR:-$root/build}"
jobs=3
tidy=1
format=1
only=()

usage() { echo "usage: scripts/lint.sh [--tidy-only | --format-only] [-j N] [BUILD_DIR] [-- FILE...]" >&2; exit 2; }
while [ $# -gt 0 ]; do
  case "$1" in
    --tidy-only) format=0 ;;
    --format-only) tidy=0 ;;
    -j) [ $# -ge 2 ] || usage; jobs="$2"; shift ;;
    --) shift; only=("$@"); break ;;
    -*) usage ;;
    *) build="$1" ;;
  esac
  shift
done

# tool NAME: the versioned program of the compilers the project is built with, else the plain one.
tool() {
  if command -v "$1-14" >/dev/null 2>&1; then echo "$1-14"
  elif command -v "$1" >/dev/null 2>&1; then echo "$1"
  else echo "lint: $1 is not installed (apt-get install clang-tidy clang-format)" >&2; exit 1
  fi
}

# The project's own C++ files, relative to the root: tracked ones, or every one without git.
sources() {
  if [ ${#only[@]} -gt 0 ]; then
    printf '%s\n' "${only[@]}" | grep -E '\.(cpp|h)$' || true
  elif git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$root" ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h'
  else
    (cd "$root" && find src tests bench fuzz -name '*.cpp' -o -name '*.h')
  fi
}

# clang-tidy, clang-format and python3 (which reads the build's compile_commands.json), installed
# when missing.
bash "$root/scripts/deps.sh" lint || exit 1

cd "$root"
status=0
if [ "$tidy" = 1 ]; then
  tidy_bin="$(tool clang-tidy)"
  if [ ! -f "$build/compile_commands.json" ]; then
    echo "lint: $build/compile_commands.json is missing: configure a build first (./brelvak test does)" >&2
    exit 1
  fi
  # The translation units of the build that are the project's own files, checked in parallel.
  units="$(mktemp)"
  trap 'rm -f "$units"' EXIT
  python3 - "$build/compile_commands.json" "$root" > "$units" <<'PY'
import json, os, sys
root = os.path.realpath(sys.argv[2])
seen = set()
for entry in json.load(open(sys.argv[1])):
    path = os.path.realpath(os.path.join(entry.get("directory", ""), entry["file"]))
    rel = os.path.relpath(path, root)
    if rel.split(os.sep)[0] in ("src", "tests", "bench", "fuzz") and rel not in seen:
        seen.add(rel)
        print(rel)
PY
  if [ ${#only[@]} -gt 0 ]; then
    grep -Fxf <(sources) "$units" > "$units.only" || true
    mv "$units.only" "$units"
  fi
  echo "lint: clang-tidy over $(wc -l < "$units") files of $build"
  xargs -a "$units" -P "$jobs" -n 4 "$tidy_bin" -p "$build" --quiet 2>/dev/null || status=1
fi
if [ "$format" = 1 ]; then
  format_bin="$(tool clang-format)"
  count="$(sources | wc -l)"
  echo "lint: clang-format over $count files"
  sources | xargs -P "$jobs" -n 40 "$format_bin" --dry-run -Werror --style=file || status=1
fi
[ "$status" = 0 ] && echo "lint: clean"
exit "$status"
