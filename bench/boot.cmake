bm_add_bench(bench_boot SOURCES ${CMAKE_CURRENT_LIST_DIR}/BootBench.cpp LIBS player stage)
