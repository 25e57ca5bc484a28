# One step of the black zirove's fight in his shipped shaft, as the program plays it.
bm_add_bench(bench_black_zirove SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/BlackZiroveBench.cpp ${BM_GAME_REGISTRY_SOURCES}
  LIBS hero_room ${BM_GAME_REGISTRY_LIBS})
