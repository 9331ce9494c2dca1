#!/usr/bin/env bash
# Installs the Debian packages Brenvale needs to build, play and test.
# Only missing packages are installed; the package lists are refreshed first.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libepoxy-dev libbullet-dev libopenal-dev libsndfile1-dev
  libsqlite3-dev nlohmann-json3-dev libpugixml-dev libfribidi-dev
  libfreetype-dev libharfbuzz-dev libglm-dev libcurl4-openssl-dev
  libturbojpeg0-dev libpng-dev
  libgl1-mesa-dri libegl1 libegl-mesa0 libgbm1
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  clang-14 libclang-rt-14-dev time
  fonts-dejavu-core
  python3 clang-format
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  echo "setup: all packages present"
  exit 0
fi

sudo=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "setup: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
echo "setup: installing ${missing[*]}"
"${sudo[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
