bm_add_bench(bench_platform SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/PlatformBench.cpp LIBS platform)
