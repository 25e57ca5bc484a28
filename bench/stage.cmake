bm_add_bench(bench_stage SOURCES ${CMAKE_CURRENT_LIST_DIR}/StageBench.cpp LIBS stage)
target_compile_definitions(bench_stage PRIVATE BM_STAGE_ROOMS="${CMAKE_SOURCE_DIR}/tests/levelgen/stage_rooms")
