# The game's registrations come from the program's sources, as its boot makes them.
bm_add_bench(bench_boot SOURCES ${CMAKE_CURRENT_LIST_DIR}/BootBench.cpp ${BM_GAME_REGISTRY_SOURCES}
  LIBS ${BM_GAME_REGISTRY_LIBS})
