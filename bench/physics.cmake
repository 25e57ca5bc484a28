bm_add_bench(bench_physics SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/PhysicsBench.cpp LIBS engine_physics)
