bm_add_bench(bench_porting SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/PortingBench.cpp LIBS platform_porting engine)
