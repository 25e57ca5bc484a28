bm_add_bench(bench_objectpool SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ObjectPoolBench.cpp LIBS foundation)
