bm_add_bench(bench_ui SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/UiBench.cpp LIBS ui)
