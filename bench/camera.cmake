bm_add_bench(bench_camera SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/CameraBench.cpp LIBS foundation)
