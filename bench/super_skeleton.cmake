# One step of the super skeleton's slam landing in its shipped test room, as the program plays it.
bm_add_bench(bench_super_skeleton SOURCES ${CMAKE_CURRENT_LIST_DIR}/SuperSkeletonBench.cpp ${BM_GAME_REGISTRY_SOURCES}
  LIBS hero_room ${BM_GAME_REGISTRY_LIBS})
