# The show installed as a user installs it: cmake --install into a scratch prefix, then the
# installed program run from another folder, which holds an unrelated data/ and tarsipel.mp3,
# reads its own files, plays to the end and writes nothing into what was installed; with a
# picture gone it names the path it looked at and why; copied where nothing is installed
# beside it, it says where it looked.
# Usage: install_run.sh BUILD_DIR VERSION
set -u
build=$1 version=$2
. "$(dirname "$0")/xvfb.sh"
dir=$(cd "$(mktemp -d)" && pwd -P)  # as the program names it, links resolved
prefix=$dir/prefix

cmake --install "$build" --prefix "$prefix" >"$dir/install.txt" 2>&1 || fail "install: $(cat "$dir/install.txt")"
icons=share/icons/hicolor
for f in bin/tarsipel share/tarsipel/tarsipel.mp3 share/applications/tarsipel.desktop \
         $icons/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/tarsipel.png $icons/scalable/apps/tarsipel.svg \
         share/man/man1/tarsipel.1.gz share/doc/tarsipel/README.md share/doc/tarsipel/LICENSE \
         share/doc/tarsipel/copyright; do
  [ -s "$prefix/$f" ] || fail "not installed: $f"
done
# Each PNG is its folder's size, with an alpha channel (transparent around the mark).
for size in 16 24 32 48 64 128 256; do
  kind=$(file -b "$prefix/$icons/${size}x$size/apps/tarsipel.png")
  [[ $kind == "PNG image data, $size x $size, 8-bit/color RGBA"* ]] || fail "${size}x$size icon: $kind"
done
[ "$(ls "$prefix/share/tarsipel/data/"*.jpg | wc -l)" = 28 ] || fail "not 28 pictures installed"
# Every relative link of the installed README and of the pages it links leads to a file installed.
for page in "$prefix/share/doc/tarsipel/README.md" "$prefix/share/doc/tarsipel/docs/"*.md; do
  for link in $(grep -oE '\]\([^)#:]+\)' "$page" | sed 's/^](//; s/)$//'); do
    [ -e "$(dirname "$page")/$link" ] || fail "$(basename "$page") links $link, which is not installed"
  done
done
[ -x "$prefix/bin/tarsipel" ] || fail "bin/tarsipel is not executable"
# Every file it installed is in the prefix.
outside=$(grep -v "^$prefix/" "$build/install_manifest.txt")
[ -z "$outside" ] || fail "installed outside the prefix: $outside"
[ "$("$prefix/bin/tarsipel" --version)" = "tarsipel (tarsipel) $version" ] || fail "--version: $("$prefix/bin/tarsipel" --version)"

start_xvfb 640x480
mkdir -p "$dir/elsewhere/data"
cd "$dir/elsewhere"
echo "not a picture" >data/redenvi.jpg
echo "not a soundtrack" >tarsipel.mp3
# File times: what is there now dated back, the mark after it, so that anything written below
# is newer than the mark.
find "$prefix" "$dir/elsewhere" -exec touch -h -d '10 seconds ago' {} +
touch -d '5 seconds ago' "$dir/before"

# From a folder with files of the same names: the installed files, to the end at 54.5.
run() { SDL_AUDIODRIVER=no-such-driver timeout 100 "$prefix/bin/tarsipel" --start 54.45 --mute --window >"$dir/out.txt" 2>"$dir/err.txt"; }
run
status=$?
[ $status = 0 ] || fail "installed: status $status: $(cat "$dir/out.txt" "$dir/err.txt")"
[ ! -s "$dir/out.txt" ] && [ ! -s "$dir/err.txt" ] || fail "installed: printed $(cat "$dir/out.txt" "$dir/err.txt")"
written=$(find "$prefix" "$dir/elsewhere" -newer "$dir/before")
[ -z "$written" ] || fail "written at run time: $written"

# One picture gone: its message names the path looked at, and the show still plays.
rm "$prefix/share/tarsipel/data/qe2rin.jpg"
run
status=$?
[ $status = 0 ] || fail "picture gone: status $status: $(cat "$dir/err.txt")"
[ "$(cat "$dir/err.txt")" = "can't open $prefix/share/tarsipel/data/qe2rin.jpg: No such file or directory" ] ||
  fail "picture gone: said '$(cat "$dir/err.txt")'"

# Not installed: the program alone, nothing beside it and nothing here.
mkdir -p "$dir/alone/bin"
cp "$prefix/bin/tarsipel" "$dir/alone/bin/"
SDL_AUDIODRIVER=no-such-driver timeout 100 "$dir/alone/bin/tarsipel" --mute --window >"$dir/out.txt" 2>"$dir/err.txt"
status=$?
[ $status = 1 ] || fail "not installed: status $status"
[ ! -s "$dir/out.txt" ] || fail "not installed: stdout $(cat "$dir/out.txt")"
[ "$(cat "$dir/err.txt")" = "tarsipel: no data/ or tarsipel.mp3 beside the program in $dir/alone/bin/, nor installed in $dir/alone/share/tarsipel/: run it from its build folder, install it, or name a folder with --data DIR" ] ||
  fail "not installed: said '$(cat "$dir/err.txt")'"
echo "installed into $prefix, ran from elsewhere, named a missing picture, said where it looked when alone"
