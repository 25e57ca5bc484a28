bm_add_bench(bench_healthbar SOURCES ${CMAKE_CURRENT_LIST_DIR}/HealthBarBench.cpp LIBS stage player)
