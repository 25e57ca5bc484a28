bm_add_bench(bench_levelgen SOURCES ${CMAKE_CURRENT_LIST_DIR}/LevelgenBench.cpp LIBS levelgen)
