bm_add_bench(bench_levelgen SOURCES ${CMAKE_CURRENT_LIST_DIR}/LevelgenBench.cpp LIBS levelgen)
target_compile_definitions(bench_levelgen PRIVATE BM_REVIEW_CASES="${CMAKE_SOURCE_DIR}/tests/data/review_cases")
