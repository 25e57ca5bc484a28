bm_add_bench(bench_bosses SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/BossesBench.cpp LIBS bosses)
