# The phasing form's step in magic dirt, and a frame of swipe reading with five fingers down.
bm_add_bench(bench_phasing SOURCES ${CMAKE_CURRENT_LIST_DIR}/PhasingBench.cpp ${CMAKE_CURRENT_LIST_DIR}/InputBench.cpp
             LIBS player stage levelgen terrain)
