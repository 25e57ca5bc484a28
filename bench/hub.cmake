bm_add_bench(bench_hub SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/HubBench.cpp ${CMAKE_CURRENT_SOURCE_DIR}/GuildScenesBench.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/HubStepBench.cpp LIBS hub)
