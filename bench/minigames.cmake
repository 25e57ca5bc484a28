bm_add_bench(bench_minigames SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/MinigamesBench.cpp LIBS minigames)
