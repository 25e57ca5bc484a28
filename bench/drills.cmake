bm_add_bench(bench_drills SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/DrillsBench.cpp LIBS enemies)
