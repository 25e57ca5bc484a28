# The whole game in process (boot, hub, stages): the program's own wiring and scripted input.
bm_add_bench(bench_gamerun SOURCES ${CMAKE_CURRENT_LIST_DIR}/GameRunBench.cpp ${BM_GAME_REGISTRY_SOURCES}
  LIBS hero_room ${BM_GAME_REGISTRY_LIBS})
