bm_add_bench(bench_water SOURCES ${CMAKE_CURRENT_LIST_DIR}/WaterBench.cpp LIBS enemies)
