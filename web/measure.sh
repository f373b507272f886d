#!/usr/bin/env bash
# Measures the web build's frames against the native build's: the 26 times of docs/scenes.png
# and one time inside every scene, drawn by demo-render (under Xvfb) and by web-render, then
# compared by frame-compare (mean difference per channel, share of pixels off by more than 24
# levels). Needs "bash build.sh web" (and so build/) first.
#   bash web/measure.sh OUT_DIR [SHEET.png]
# OUT_DIR gets native/ and web/ PNGs and compare.txt: one line per time, "TIME MEAN SHARE%".
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "$1")
sheet=${2:+$(realpath -m "$2")}
sheet_times=(0.2 4.8 8.5 9.95 10.6 12.9 14.5 16.9 18.9 19.6 20.3 21.0 23.5 28.35 33.5 35.3 36.8 38.9 40.3
  42.3 44.3 47.5 48.72 50.72 52.6 53.5)
scene_times=(4.1 9.1 10.8 12.8 15.1 17.1 19.1 21.1 27.1 34.1 37.1 39.1 41.1 42.8 45.8 49.1 51.1 53.3)
mkdir -p "$out/native" "$out/web"
native=() web=() pairs=()
for t in "${sheet_times[@]}" "${scene_times[@]}"; do
  native+=(--time "$t" --out "$out/native/$t.png")
  web+=(--time "$t" --out "$out/web/$t.png")
done
(cd build && xvfb-run -a -s "-screen 0 640x480x24" ./demo-render "${native[@]}" 2>/dev/null)
node build-web/web-render.mjs "${web[@]}" 2>/dev/null
for t in "${sheet_times[@]}"; do pairs+=("$out/native/$t.png" "$out/web/$t.png"); done
node build-web/frame-compare.mjs ${sheet:+--sheet "$sheet"} "${pairs[@]}" >"$out/compare.txt"
pairs=()
for t in "${scene_times[@]}"; do pairs+=("$out/native/$t.png" "$out/web/$t.png"); done
node build-web/frame-compare.mjs "${pairs[@]}" >>"$out/compare.txt"
awk '{ n = $3; sub(".*/", "", n); sub(".png$", "", n); print n, $1, $2 }' "$out/compare.txt" >"$out/compare.tmp"
mv "$out/compare.tmp" "$out/compare.txt"
cat "$out/compare.txt"
