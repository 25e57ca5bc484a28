bm_add_bench(bench_background SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/BackgroundBench.cpp LIBS levelgen)
