#!/usr/bin/env bash
# The code's direction: each folder includes only the folders below it (platform, assets, fx,
# scenes, show, player, bottom up), the tools nothing of the running demo (player/), and no
# circle of includes between files anywhere. A file and its header count as one (x.cpp and
# x.h are x). Prints every include that goes upward and every circle, and fails on any.
#   bash tests/scripts/layering.sh SOURCE_FOLDER
set -euo pipefail
cd "$1"
layers=(${LAYERS:-platform assets fx scenes show player})
files=$(for d in "${layers[@]}"; do ls $d/*.h $d/*.cpp $d/*.in; done 2>/dev/null; ls tools/*/*.h tools/*/*.cpp)
[ -n "$files" ] || { echo "layering: no sources under $1" >&2; exit 2; }

# "FILE INCLUDED" for each of our own includes (quoted, with a folder).
edges=$(grep -H -o '^#include "[a-z_]*/[^"]*"' $files | sed 's/:#include "/ /; s/"$//')

awk -v layers="${layers[*]}" '
function module(path) { sub(/\.(h|cpp|in)$/, "", path); sub(/\.h$/, "", path); return path }
function rank(path,   top) { top = path; sub(/\/.*/, "", top); return (top in level) ? level[top] : -1 }
BEGIN { n = split(layers, l, " "); for (i = 1; i <= n; i++) level[l[i]] = i }
{
    from = $1; to = $2
    # Upward: a layer including a layer above it; a tool including the running demo.
    if (rank(from) > 0 && rank(to) > rank(from)) { print "upward: " from " includes " to; bad = 1 }
    if (from ~ /^tools\// && to ~ /^player\//) { print "upward: " from " (a tool) includes " to; bad = 1 }
    a = module(from); b = module(to)
    if (a != b && !((a, b) in seen)) { seen[a, b] = 1; out[a] = out[a] " " b; nodes[a] = nodes[b] = 1 }
}
# Depth-first search for circles, each reported once by the edge that closes it.
function visit(v,   list, k, i, w, p) {
    state[v] = 1; stack[++depth] = v
    k = split(out[v], list, " ")
    for (i = 1; i <= k; i++) {
        w = list[i]
        if (state[w] == 1) {
            p = w; for (j = depth; stack[j] != w; j--) p = stack[j] " -> " p
            print "circle: " w " -> " p; bad = 1
        } else if (state[w] == 0) visit(w)
    }
    depth--; state[v] = 2
}
END {
    for (v in nodes) state[v] = 0
    for (v in nodes) if (state[v] == 0) visit(v)
    if (bad) exit 1
    print "layering: no include goes upward, no circle"
}' <<<"$edges"
