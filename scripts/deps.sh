#!/usr/bin/env bash
# Installs the Debian packages Brelvak builds and runs with. Only missing packages are fetched.
# As root it installs them; otherwise it prints the apt-get line to run.
set -euo pipefail

packages=(
  g++ cmake pkg-config ninja-build
  nlohmann-json3-dev zlib1g-dev libssl-dev libsqlite3-dev
  librecast-dev libglm-dev libicu-dev libfmt-dev libcli11-dev libcpp-httplib-dev
  libsdl2-dev libsdl2-mixer-dev libimgui-dev libgl-dev libstb-dev
  fonts-wqy-microhei
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth libgl1-mesa-dri
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "brelvak: missing packages; run as root: apt-get install -y ${missing[*]}" >&2
  exit 1
fi

echo "brelvak: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
if ! apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null; then
  apt-get update >/dev/null
  apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null
fi
