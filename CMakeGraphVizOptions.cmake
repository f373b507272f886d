# What `cmake --graphviz` draws for docs/libraries.png (docs/make_library_graph.sh): the
# demo's libraries and programs and how they link, without the tests, the generators'
# helpers and the system libraries.
set(GRAPHVIZ_GRAPH_NAME "tarsipel")
set(GRAPHVIZ_EXTERNAL_LIBS FALSE)
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
set(GRAPHVIZ_IGNORE_TARGETS "^gl_" "^unit_tests$" "^test_support$" "^call_recorder$" "^gl_test_main$"
  "^screen-probe$" "^xvfb-display$" "^make-tone$" "^fake-screensaver$" "^pulse-check$" "^fuzz"
  "^make-fuzz-seeds$" "^keep_loaded$"
  "^link_check_")
