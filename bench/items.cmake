bm_add_bench(bench_items SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ItemsBench.cpp LIBS items)
