bm_add_bench(bench_core SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/CoreBench.cpp LIBS engine_core)
