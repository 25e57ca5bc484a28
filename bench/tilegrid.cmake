bm_add_bench(bench_tilegrid SOURCES ${CMAKE_CURRENT_LIST_DIR}/TileGridBench.cpp LIBS levelgen terrain)
