# A familiars' search step: 8 flyers (two of each kind) mid-toss among 50 enemies.
bm_add_bench(bench_familiars SOURCES ${CMAKE_CURRENT_LIST_DIR}/FamiliarsBench.cpp LIBS gear)
