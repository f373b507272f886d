#!/usr/bin/env bash
# The picture of the libraries and programs and how they link, docs/libraries.png, and the text
# it is drawn from, docs/libraries.dot: the build's own description (cmake --graphviz, trimmed
# by CMakeGraphVizOptions.cmake at the top of the tree) without its legend, each node named by
# its target and the lines sorted, so the text changes only when the links do. The picture is
# drawn by Graphviz's dot (Debian package graphviz).
#   bash docs/make_library_graph.sh [BUILD_FOLDER]           remakes both (default: build,
#                                                             configured already)
#   bash docs/make_library_graph.sh --check [BUILD_FOLDER]   fails, with the difference, when
#                                                             the build's links are not the
#                                                             committed text's (the test)
set -euo pipefail
cd "$(dirname "$0")/.."
check=false
if [ "${1:-}" = --check ]; then
  check=true
  shift
fi
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --graphviz="$work/links.dot" "$build" >/dev/null

# "nodeN" [ label = "NAME", shape = S ];  and  "nodeN" -> "nodeM" [ style = S ] // A -> B
awk '
/^subgraph clusterLegend \{/ { legend = 1; next }
legend { if ($0 ~ /^\}/) legend = 0; next }
match($0, /^ *"node[0-9]+" \[ label = "[^"]*"/) {
  id = $1; gsub(/"/, "", id)
  name = $0; sub(/^[^=]*= "/, "", name); sub(/".*/, "", name)
  label[id] = name
  shape = $0; sub(/.*shape = /, "", shape); sub(/ .*/, "", shape)
  nodes[name] = shape
  next
}
/^ *"node[0-9]+" -> "node[0-9]+"/ {
  from = $1; to = $3; gsub(/"/, "", from); gsub(/"/, "", to)
  style = ($0 ~ /style = dotted/) ? " [ style = dotted ]" : ""
  edges[n++] = from " " to " " style
}
END {
  for (name in nodes) printf "  \"%s\" [ shape = %s ];\n", name, nodes[name] | "LC_ALL=C sort"
  close("LC_ALL=C sort")
  for (i = 0; i < n; i++) {
    split(edges[i], e, " ")
    style = edges[i]; sub(/^[^ ]+ [^ ]+ /, "", style)
    printf "  \"%s\" -> \"%s\"%s;\n", label[e[1]], label[e[2]], style | "LC_ALL=C sort"
  }
  close("LC_ALL=C sort")
}' "$work/links.dot" >"$work/body"
{
  echo 'digraph "tarsipel" {'
  echo '  node [ fontsize = "12" ];'
  cat "$work/body"
  echo '}'
} >"$work/libraries.dot"

if $check; then
  if ! diff -u docs/libraries.dot "$work/libraries.dot"; then
    echo "the build's library graph differs from docs/libraries.dot (above: - committed, + build);" \
      "remake it and the picture with: bash docs/make_library_graph.sh" >&2
    exit 1
  fi
  echo "docs/libraries.dot is the build's library graph"
  exit 0
fi
cp "$work/libraries.dot" docs/libraries.dot
dot -Tpng -Gdpi=72 docs/libraries.dot -o docs/libraries.png
echo "wrote docs/libraries.dot and docs/libraries.png"
