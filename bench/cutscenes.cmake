bm_add_bench(bench_cutscenes SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/CutscenesBench.cpp LIBS story)
