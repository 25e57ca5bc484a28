# The hive fight's step joins the bosses' benchmarks.
set(BM_HIVE_BENCH ${CMAKE_CURRENT_LIST_DIR}/HiveBench.cpp)
if(TARGET bench_bosses)
  target_sources(bench_bosses PRIVATE ${BM_HIVE_BENCH})
else()
  bm_add_bench(bench_bosses SOURCES ${BM_HIVE_BENCH} LIBS bosses)
endif()
