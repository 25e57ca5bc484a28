bm_add_bench(bench_phasing SOURCES ${CMAKE_CURRENT_LIST_DIR}/PhasingBench.cpp LIBS player stage levelgen terrain)
