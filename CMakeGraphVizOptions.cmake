# What ./scripts/layer-graph draws: the program's libraries and programs and
# the outside libraries they link (Qt, SQLite); nothing of the tests, and
# not Qt's own tools and internals.
set(GRAPHVIZ_GRAPH_NAME "ArvoInventory libraries")
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
set(GRAPHVIZ_IGNORE_TARGETS "^arvo_(core|gui|report)_tests$" "^arvo_test_support$" "^arvo_(gui_)?bench$"
    "^arvo_screenshots$" "^probe_" "^/"
    "^GTest::" "^benchmark::" "^CLI11::" "^Qt6::(moc|uic|rcc|Platform|Test)$" "^Threads::" "^Wrap"
    "^OpenGL::")
