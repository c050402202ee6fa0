#!/usr/bin/env bash
# Runs every fuzz target of a sanitizer build for a short while, each on seeds drawn from the
# project's own files. Usage: scripts/fuzz.sh BUILD_DIR [SECONDS per target, default 10].
# A finding stops the run with the fuzzer's report and exit 1; the crashing input is kept in
# BUILD_DIR/fuzz-findings.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$1"
seconds="${2:-10}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
findings="$build/fuzz-findings"
mkdir -p "$findings"

# seeds NAME: the folders of seed inputs of one target (copied, so the run never writes into them).
seeds() {
  case "$1" in
    playlog_codec|playlog_json) echo "$root/content/playlogs" ;;
    campaign_json) echo "$root/content/campaigns" ;;
    unit_template) echo "$root/content/units" ;;
    battle_record) echo "$root/tests/match/battles" ;;
    request_body) echo "$root/fuzz/corpus/request_body" ;;
    title_config)
      # the first byte of an input chooses the title file (in the target's order)
      local dir="$work/title-seeds" i=0 f
      mkdir -p "$dir"
      for f in title.json catalog.json coupons.json economy.json units.json; do
        { printf "$(printf '\\x%02x' "$i")"; cat "$root/content/title/$f"; } >"$dir/$f"
        i=$((i + 1))
      done
      echo "$dir" ;;
  esac
}

found=0
for target in "$build"/fuzz_*; do
  [ -x "$target" ] || continue
  found=1
  name="${target##*/fuzz_}"
  corpus="$work/corpus-$name"
  mkdir -p "$corpus"
  src="$(seeds "$name")"
  [ -n "$src" ] && find "$src" -maxdepth 1 -type f -exec cp {} "$corpus/" \;
  echo "brelvak: fuzzing $name for ${seconds} s" >&2
  if ! "$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=65536 \
      -artifact_prefix="$findings/$name-" -print_final_stats=0 "$corpus" >"$work/$name.log" 2>&1; then
    tail -n 60 "$work/$name.log" >&2
    echo "brelvak: fuzz target $name found a fault (input kept in $findings)" >&2
    exit 1
  fi
done
[ "$found" = 1 ] || { echo "brelvak: no fuzz targets in $build" >&2; exit 1; }
