bm_add_bench(bench_input SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/InputBench.cpp LIBS player)
