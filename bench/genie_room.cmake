bm_add_bench(bench_genie_room SOURCES ${CMAKE_CURRENT_LIST_DIR}/GenieRoomBench.cpp ${BM_GAME_REGISTRY_SOURCES}
  LIBS ${BM_GAME_REGISTRY_LIBS})
