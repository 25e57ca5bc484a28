# The scrap boss's zoom in its bag joins the bosses' benchmarks.
set(BM_SCRAP_BENCH ${CMAKE_CURRENT_LIST_DIR}/ScrapBossBench.cpp)
if(TARGET bench_bosses)
  target_sources(bench_bosses PRIVATE ${BM_SCRAP_BENCH})
else()
  bm_add_bench(bench_bosses SOURCES ${BM_SCRAP_BENCH} LIBS bosses)
endif()
