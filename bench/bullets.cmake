bm_add_bench(bench_bullets SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/BulletsBench.cpp LIBS bosses)
