#!/usr/bin/env bash
# Remakes docs/libraries.png, the picture of the libraries and programs and how they link, from
# the build's own description (cmake --graphviz, trimmed by CMakeGraphVizOptions.cmake at the
# top of the tree) drawn by Graphviz's dot (Debian package graphviz).
#   bash docs/make_library_graph.sh [BUILD_FOLDER]    (default: build, configured already)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --graphviz="$work/links.dot" "$build" >/dev/null
# The legend goes; each library or program stands above what it links, the platform lowest.
sed -e '/^subgraph clusterLegend {/,/^}/d' "$work/links.dot" >"$work/graph.dot"
dot -Tpng -Gdpi=72 "$work/graph.dot" -o docs/libraries.png
echo "wrote docs/libraries.png"
