bm_add_bench(bench_animated SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/AnimatedBench.cpp LIBS foundation)
