bm_add_bench(bench_threats SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ThreatsBench.cpp LIBS enemies)
