#!/usr/bin/env bash
# Does all set-up on a fresh Debian 12 machine, then plays the demo or runs the tests.
#   bash build.sh play [OPTION...]   installs what is missing, builds what playing needs, plays the
#                            demo with the options given (--mute, --window, --start 1:30, ...)
#   bash build.sh test       installs what is missing, builds everything (the web build too),
#                            runs all tests
#   bash build.sh sanitize   the same tests in build-sanitize/: Clang, Debug, AddressSanitizer
#                            with leak checking, UBSan
#   bash build.sh fuzz [S]   builds build-sanitize/ and runs each fuzz target for S seconds (60)
#   bash build.sh package    builds the Debian package build/package/tarsipel_*.deb and checks
#                            it with lintian
#   bash build.sh web        builds the show for web browsers into build-web/site/ (a page, its
#                            WebAssembly, the pictures and soundtrack beside them) and the offline
#                            renderer build-web/web-render.mjs (headless Chromium)
#   bash build.sh serve [PORT]  the web build (as web), then serves build-web/site/ on
#                            http://127.0.0.1:PORT/ (8000) for trying the page here
set -euo pipefail
cd "$(dirname "$0")"
mode=${1:-play}

build_packages=(cmake g++ make pkg-config freeglut3-dev libglu1-mesa-dev libgl1-mesa-dri
  libjpeg62-turbo-dev libpng-dev libmpg123-dev libsdl2-dev libmp3lame-dev libfreetype-dev
  fonts-dejavu-core libx11-dev libxss-dev libdbus-1-dev libpulse-dev libgtest-dev libbenchmark-dev)
test_packages=(xvfb xauth xdotool x11-utils x11-xserver-utils bc ffmpeg parallel rsync openssh-client
  openssh-server pulseaudio pulseaudio-utils pipewire-bin pipewire-pulse wireplumber python3-numpy
  dbus-daemon file weston xwayland)
sanitizer_packages=(clang libclang-rt-dev)
package_packages=(dpkg-dev file lintian)
web_packages=(emscripten chromium dpkg-dev ca-certificates)

install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  echo "installing: ${missing[*]}"
  apt_get update -q
  DEBIAN_FRONTEND=noninteractive apt_get install -y -q --no-install-recommends "${missing[@]}"
}

# apt_get ARGS...: apt-get as root (through sudo when not root) that waits while another apt or
# dpkg holds the package manager's lock (up to 20 minutes) instead of failing at once.
apt_get() {
  local sudo= err tries
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  err=$(mktemp)
  for tries in $(seq 240); do
    if $sudo env DEBIAN_FRONTEND="${DEBIAN_FRONTEND:-}" apt-get -o DPkg::Lock::Timeout=5 "$@" 2>"$err"; then
      rm -f "$err"
      return 0
    fi
    if ! grep -qiE 'could not get lock|unable to lock|unable to acquire' "$err"; then
      cat "$err" >&2
      rm -f "$err"
      return 1
    fi
    [ "$tries" = 1 ] && echo "waiting for another package manager to finish (it holds the lock)..."
    sleep 5
  done
  cat "$err" >&2
  rm -f "$err"
  return 1
}

# Node and npm for the web build's renderer: Debian's, unless the machine has a node of its own
# (which brings its npm).
install_node() {
  command -v node >/dev/null || install_missing nodejs
  command -v npm >/dev/null || install_missing npm
}

# build [TARGET...]: everything, or only the targets named.
build() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
  local targets=()
  for t in "$@"; do targets+=(--target "$t"); done
  cmake --build build -j"$(nproc)" "${targets[@]}"
}

build_sanitize() {
  install_missing "${build_packages[@]}" "${test_packages[@]}" "${sanitizer_packages[@]}"
  CC=clang CXX=clang++ cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DDEMO_SANITIZE=ON
  cmake --build build-sanitize -j"$(nproc)"
}

# fuzz_target NAME SECONDS SEED_DIR...: new inputs collect in build-sanitize/fuzz/NAME, which
# later runs start from; a crash leaves its input there as crash-* and fails the run. The
# whole log is fuzz/NAME.log.
fuzz_target() {
  local name=$1 seconds=$2 status=0
  shift 2
  mkdir -p "fuzz/$name"
  ./"fuzz-$name" -max_total_time="$seconds" -print_final_stats=1 -close_fd_mask=2 \
    -artifact_prefix="fuzz/$name/" "fuzz/$name" "$@" >"fuzz/$name.log" 2>&1 || status=$?
  if [ $status = 0 ]; then
    echo "fuzz-$name: $(grep -E '^stat::number_of_executed_units' "fuzz/$name.log" | awk '{print $2}') inputs in $seconds s," \
      "$(grep -E '^stat::new_units_added' "fuzz/$name.log" | awk '{print $2}') new"
  else
    tail -n 60 "fuzz/$name.log"
    echo "fuzz-$name: failed (status $status), log in build-sanitize/fuzz/$name.log"
  fi
  return $status
}

case "$mode" in
  play)
    if [ -z "${DISPLAY:-}" ]; then
      echo "demo: no display: run it from a graphical session (DISPLAY is not set)" >&2
      exit 1
    fi
    install_missing "${build_packages[@]}"
    build demo
    cd build && exec ./demo "${@:2}"
    ;;
  test)
    install_missing "${build_packages[@]}" "${test_packages[@]}" "${web_packages[@]}"
    install_node
    # The web build first, so that the configure of the full build registers its tests.
    build mesh_data pictures music
    bash web/build_web.sh
    build
    cd build && ctest -j"$(nproc)" --output-on-failure
    ;;
  sanitize)
    build_sanitize
    # LeakSanitizer's exit-time scan can trip over the GL driver's threads: a failed test runs once more.
    cd build-sanitize && ctest -j"$(nproc)" --output-on-failure --repeat until-pass:2
    ;;
  fuzz)
    seconds=${2:-60}
    build_sanitize
    cd build-sanitize
    fuzz_target jpeg "$seconds" data fuzz/seeds/jpeg
    fuzz_target music "$seconds" fuzz/seeds/music
    ;;
  package)
    install_missing "${build_packages[@]}" "${package_packages[@]}"
    build package_contents  # what the package holds, on every core; cpack then builds nothing
    (cd build && cpack)
    deb=$(ls build/package/tarsipel_*.deb)
    echo "lintian $deb:"
    lintian --info "$deb"
    ;;
  web)
    install_missing "${build_packages[@]}" "${web_packages[@]}"
    install_node
    build mesh_data pictures music
    bash web/build_web.sh
    ;;
  serve)
    install_missing "${build_packages[@]}" "${web_packages[@]}"
    install_node
    build mesh_data pictures music
    bash web/build_web.sh
    exec node build-web/serve-site.mjs "${2:-8000}"
    ;;
  *)
    echo "usage: bash build.sh play|test|sanitize|fuzz [SECONDS]|package|web|serve [PORT]" >&2
    exit 2
    ;;
esac
