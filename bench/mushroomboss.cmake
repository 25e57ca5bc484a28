# The mushroom boss's ground wave and the mole thief's spot search join the bosses' benchmarks.
set(BM_MUSHROOM_BOSS_BENCH ${CMAKE_CURRENT_LIST_DIR}/MushroomBossBench.cpp)
if(TARGET bench_bosses)
  target_sources(bench_bosses PRIVATE ${BM_MUSHROOM_BOSS_BENCH})
else()
  bm_add_bench(bench_bosses SOURCES ${BM_MUSHROOM_BOSS_BENCH} LIBS bosses)
endif()
