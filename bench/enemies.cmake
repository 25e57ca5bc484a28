bm_add_bench(bench_enemies SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/EnemiesBench.cpp LIBS enemies)
