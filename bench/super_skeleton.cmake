bm_add_bench(bench_super_skeleton SOURCES ${CMAKE_CURRENT_LIST_DIR}/SuperSkeletonBench.cpp ${BM_GAME_REGISTRY_SOURCES}
  LIBS ${BM_GAME_REGISTRY_LIBS})
