# The aqua mole's dolphin step joins the bosses' benchmarks.
set(BM_AQUA_MOLE_BENCH ${CMAKE_CURRENT_LIST_DIR}/AquaMoleBench.cpp)
if(TARGET bench_bosses)
  target_sources(bench_bosses PRIVATE ${BM_AQUA_MOLE_BENCH})
else()
  bm_add_bench(bench_bosses SOURCES ${BM_AQUA_MOLE_BENCH} LIBS bosses)
endif()
