#!/usr/bin/env bash
# The PostgreSQL server the server tests' PostgreSQL runs share: `up STATE` starts one in a new
# temporary folder (socket only) and writes its URL to STATE; `down STATE` stops it and removes
# the folder. Each test makes a database of its own in it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
pg="$root/scripts/pg-local.sh"
state="$2"
case "$1" in
  up)
    if [ -f "$state" ]; then "$0" down "$state" || true; fi
    dir="$(mktemp -d "${TMPDIR:-/tmp}/brelvak-pg-XXXXXX")"
    chmod 755 "$dir"
    echo "$dir" > "$state.dir"
    "$pg" init "$dir/pg" socket
    "$pg" start "$dir/pg"
    echo "postgresql://brelvak@/postgres?host=$dir/pg&port=5432" > "$state"
    ;;
  down)
    [ -f "$state.dir" ] || exit 0
    dir="$(cat "$state.dir")"
    "$pg" stop "$dir/pg" || true
    rm -rf "$dir" "$state" "$state.dir"
    ;;
esac
