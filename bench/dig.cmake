bm_add_bench(bench_dig SOURCES ${CMAKE_CURRENT_LIST_DIR}/DigBench.cpp LIBS player stage levelgen terrain)
