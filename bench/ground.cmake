bm_add_bench(bench_ground SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/GroundBench.cpp LIBS player)
