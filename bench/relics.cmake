# One fixed step of the relic objects in a built room.
bm_add_bench(bench_relics SOURCES ${CMAKE_CURRENT_LIST_DIR}/RelicsBench.cpp LIBS gear)
