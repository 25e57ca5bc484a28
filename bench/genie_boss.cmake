bm_add_bench(bench_genie_boss SOURCES ${CMAKE_CURRENT_LIST_DIR}/GenieBossBench.cpp ${BM_GAME_REGISTRY_SOURCES}
  LIBS ${BM_GAME_REGISTRY_LIBS})
