# One fixed step of the relic objects in built rooms: wands, and the held and thrown relics.
bm_add_bench(bench_relics SOURCES ${CMAKE_CURRENT_LIST_DIR}/RelicsBench.cpp ${CMAKE_CURRENT_LIST_DIR}/RelicsHeldBench.cpp LIBS gear)
