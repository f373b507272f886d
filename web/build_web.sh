#!/usr/bin/env bash
# The web build, run by "bash build.sh web" once the native build has made the meshes' source,
# the pictures and the soundtrack in build/: libjpeg-turbo from Debian's source package built to
# wasm (the same decoder as the native build's, so the pictures decode to the same bytes), the
# show's module with emscripten, and the site folder build-web/site/: the page, the module, and
# the pictures and soundtrack beside them as files the page fetches. Also the offline renderer
# build-web/web-render.mjs with puppeteer-core from npm.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build-web
export NODE_PATH=/usr/share/nodejs  # emcc's own modules (acorn) live there on Debian
mkdir -p "$out"

# libjpeg-turbo: Debian's source of the library the native build links, through a private apt
# configuration made of the machine's own package sources as source lines (the machine's own
# configuration stays as it is).
jpeg_version=2.1.5
jpeg_src=$out/src/libjpeg-turbo-$jpeg_version
if [ ! -f "$out/jpeg/libjpeg.a" ]; then
  if [ ! -d "$jpeg_src" ]; then
    apt_dir=$out/apt
    rm -rf "$apt_dir/parts"
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts" "$out/src"
    for f in /etc/apt/sources.list.d/*.sources; do
      if [ -f "$f" ]; then sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/parts/$(basename "$f")"; fi
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      if [ -f "$f" ]; then sed -n 's/^deb \(.*\)/deb-src \1/p' "$f"; fi
    done >"$apt_dir/sources.list"
    apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
      -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o Debug::NoLocking=1)
    apt-get "${apt_options[@]}" update -q
    (cd "$out/src" && apt-get "${apt_options[@]}" source -q "libjpeg-turbo=1:$jpeg_version-2")
  fi
  # Type sizes are given: emcmake's checks get them wrong for wasm32.
  emcmake cmake -S "$jpeg_src" -B "$out/jpeg" -DCMAKE_BUILD_TYPE=Release -DENABLE_SHARED=OFF -DWITH_SIMD=OFF \
    -DWITH_TURBOJPEG=OFF -DSIZE_T=4 -DUNSIGNED_LONG=4 >"$out/jpeg.log"
  cmake --build "$out/jpeg" -j"$(nproc)" --target jpeg-static >>"$out/jpeg.log"
fi

emcmake cmake -S web -B "$out/show" -DCMAKE_BUILD_TYPE=Release -DMESH_DATA="$root/build/generated/mesh_data.cpp" \
  -DJPEG_INCLUDE="$out/jpeg;$jpeg_src" -DJPEG_LIBRARY="$out/jpeg/libjpeg.a" >"$out/show.log"
cmake --build "$out/show" -j"$(nproc)"

site=$out/site
rm -rf "$site"
mkdir -p "$site/data"
cp web/index.html web/page.js web/player.js "$out/show/tarsipel.js" "$site/"
# The program gzipped (the page unpacks it): a third of the bytes from any server. -n keeps the
# file's name and time out, so the same build gives the same bytes.
gzip -9 -n -c "$out/show/tarsipel.wasm" >"$site/tarsipel.wasm.gz"
cp build/data/*.jpg "$site/data/"
cp build/tarsipel.mp3 "$site/"

cp web/web_render.mjs "$out/web-render.mjs"
cp web/serve_site.mjs "$out/serve-site.mjs"
cp web/frame_bench.mjs "$out/frame-bench.mjs"
cp web/frame_compare.mjs "$out/frame-compare.mjs"
cp web/play_page.mjs "$out/play-page.mjs"
cp web/package.json web/package-lock.json "$out/"
if ! cmp -s web/package-lock.json "$out/node_modules/.installed-lock.json" 2>/dev/null; then
  (cd "$out" && npm ci --no-audit --no-fund --loglevel=error)
  cp web/package-lock.json "$out/node_modules/.installed-lock.json"
fi
echo "web build: $site (bash build.sh serve to try it at http://127.0.0.1:8000/); offline frames: node build-web/web-render.mjs --help"
