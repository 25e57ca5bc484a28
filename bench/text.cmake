bm_add_bench(bench_text SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/TextBench.cpp LIBS foundation engine_ui engine_text engine_render)
