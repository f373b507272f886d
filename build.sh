#!/usr/bin/env bash
# Does all set-up on a fresh Debian 12 machine, then plays the demo or runs the tests.
#   bash build.sh play   installs what is missing, builds everything, plays the demo
#   bash build.sh test   installs what is missing, builds everything, runs all tests
set -euo pipefail
cd "$(dirname "$0")"
mode=${1:-play}

build_packages=(cmake g++ make pkg-config freeglut3-dev libglu1-mesa-dev libgl1-mesa-dri
  libjpeg62-turbo-dev libpng-dev libmpg123-dev libsdl2-dev libmp3lame-dev libfreetype-dev
  fonts-dejavu-core libx11-dev libgtest-dev libbenchmark-dev)
test_packages=(xvfb xauth xdotool x11-utils bc)

install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  echo "installing: ${missing[*]}"
  local sudo=
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

build() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
  cmake --build build -j"$(nproc)"
}

case "$mode" in
  play)
    if [ -z "${DISPLAY:-}" ]; then
      echo "demo: no display: run it from a graphical session (DISPLAY is not set)" >&2
      exit 1
    fi
    install_missing "${build_packages[@]}"
    build
    cd build && exec ./demo
    ;;
  test)
    install_missing "${build_packages[@]}" "${test_packages[@]}"
    build
    cd build && ctest -j"$(nproc)" --output-on-failure
    ;;
  *)
    echo "usage: bash build.sh play|test" >&2
    exit 2
    ;;
esac
