# The boss framework's benchmarks; each boss's own file adds its sources to the same program.
set(BM_BOSSES_BENCH ${CMAKE_CURRENT_LIST_DIR}/BossesBench.cpp)
if(TARGET bench_bosses)
  target_sources(bench_bosses PRIVATE ${BM_BOSSES_BENCH})
else()
  bm_add_bench(bench_bosses SOURCES ${BM_BOSSES_BENCH} LIBS bosses)
endif()
