bm_add_bench(bench_genie_cage SOURCES ${CMAKE_CURRENT_LIST_DIR}/GenieCageBench.cpp ${BM_GAME_REGISTRY_SOURCES}
  LIBS ${BM_GAME_REGISTRY_LIBS})
