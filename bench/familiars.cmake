# A familiars' search step: 8 flyers (two of each kind) mid-toss among 50 enemies; and 4 glubbs with
# 2 figure companions gathering their candidates among 10 pickups and 20 dirt piles.
bm_add_bench(bench_familiars SOURCES ${CMAKE_CURRENT_LIST_DIR}/FamiliarsBench.cpp LIBS gear)
