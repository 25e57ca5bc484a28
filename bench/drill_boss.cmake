bm_add_bench(bench_drill_boss SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/DrillBossBench.cpp ${BM_GAME_REGISTRY_SOURCES}
  LIBS hero_room ${BM_GAME_REGISTRY_LIBS})
