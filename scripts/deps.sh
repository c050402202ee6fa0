#!/usr/bin/env bash
# Installs the Debian packages a part of Brelvak builds and runs with; only missing packages are
# fetched. Usage: scripts/deps.sh [server|tools|game|tests|cluster|flags|sanitize|lint|all]... (no
# part: all of them).
#   server  the compiler and the libraries of the engine and the battle: enough for the server
#   tools   the server's packages and the picture writer of brelvak-tool
#   game    the server's packages and the desktop: window, sound, drawing, fonts
#   tests   everything the tests build and run with (the game and the tool among them), and the
#           lint's tools
#   cluster the server's packages, PostgreSQL and HAProxy (./brelvak cluster)
#   flags   what scripts/flags.py needs to make the flag pictures again
#   sanitize  the tests' packages and clang with its sanitizer and fuzzer run-times
#   lint    clang-tidy and clang-format (scripts/lint.sh), and python3 that reads the build's files
# As root it installs them; as another user it prints the one command to run as root (the same
# command it runs as root) and exits 1.
set -euo pipefail

server=(
  g++ cmake pkg-config ninja-build
  nlohmann-json3-dev zlib1g-dev libssl-dev libsqlite3-dev
  librecast-dev libglm-dev libicu-dev libfmt-dev libcli11-dev libcpp-httplib-dev libboost-dev libsodium-dev libsimdjson-dev
  libpqxx-dev
)
tools=("${server[@]}" libstb-dev)
game=("${server[@]}" libsdl2-dev libsdl2-mixer-dev libimgui-dev libgl-dev libstb-dev libgl1-mesa-dri fonts-wqy-microhei)
lint=(clang-tidy clang-format python3)
tests=("${game[@]}" "${tools[@]}" libgtest-dev libgmock-dev xvfb xauth postgresql "${lint[@]}")
cluster=("${server[@]}" postgresql haproxy curl)
# scripts/flags.py: fetches the flag set with npm and rasterises it (the pictures are kept in git)
flags=(librsvg2-bin npm python3)
sanitize=("${tests[@]}" clang libclang-rt-14-dev)

parts=("$@")
[ ${#parts[@]} -eq 0 ] && parts=(all)
packages=()
for part in "${parts[@]}"; do
  case "$part" in
    server) packages+=("${server[@]}") ;;
    tools) packages+=("${tools[@]}") ;;
    game) packages+=("${game[@]}") ;;
    tests) packages+=("${tests[@]}") ;;
    cluster) packages+=("${cluster[@]}") ;;
    flags) packages+=("${flags[@]}") ;;
    sanitize) packages+=("${sanitize[@]}") ;;
    lint) packages+=("${lint[@]}") ;;
    all) packages+=("${tests[@]}" "${cluster[@]}") ;;
    *) echo "brelvak: unknown part '$part' (server, tools, game, tests, cluster, flags, sanitize, lint or all)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  case " ${missing[*]} " in *" $p "*) continue ;; esac
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

# The package lists are brought up to date first: an old list may not know a package at all.
install_line="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"

if [ "$(id -u)" -ne 0 ]; then
  echo "brelvak: missing packages; run as root: $install_line" >&2
  exit 1
fi

echo "brelvak: installing ${#missing[@]} packages: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
if ! bash -c "$install_line" >"$log" 2>&1; then
  cat "$log" >&2
  echo "brelvak: installing the packages failed: $install_line" >&2
  exit 1
fi
