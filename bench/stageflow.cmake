bm_add_bench(bench_stageflow SOURCES ${CMAKE_CURRENT_LIST_DIR}/StageFlowBench.cpp LIBS stage)
