# The tinker's phase-two step joins the bosses' benchmarks.
set(BM_TINKER_BENCH ${CMAKE_CURRENT_LIST_DIR}/TinkerBench.cpp)
if(TARGET bench_bosses)
  target_sources(bench_bosses PRIVATE ${BM_TINKER_BENCH})
else()
  bm_add_bench(bench_bosses SOURCES ${BM_TINKER_BENCH} LIBS bosses)
endif()
