bm_add_bench(bench_hero SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/HeroBench.cpp LIBS player)
