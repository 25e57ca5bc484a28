bm_add_bench(bench_terrain SOURCES ${CMAKE_CURRENT_LIST_DIR}/TerrainBench.cpp LIBS stage levelgen terrain)
