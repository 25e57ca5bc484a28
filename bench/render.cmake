bm_add_bench(bench_render SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/RenderBench.cpp LIBS engine_render engine_assets engine_app)
