bm_add_bench(bench_follow SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/FollowBench.cpp LIBS items)
