bm_add_bench(bench_drill_machine SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/DrillMachineBench.cpp LIBS bosses)
