bm_add_bench(bench_story SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/StoryBench.cpp ${CMAKE_CURRENT_SOURCE_DIR}/DialogueBench.cpp LIBS story)
