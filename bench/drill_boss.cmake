bm_add_bench(bench_drill_boss SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/DrillBossBench.cpp LIBS bosses)
