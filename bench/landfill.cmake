bm_add_bench(bench_landfill SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/LandfillBench.cpp LIBS enemies)
