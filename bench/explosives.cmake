bm_add_bench(bench_explosives SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ExplosivesBench.cpp LIBS enemies)
