bm_add_bench(bench_audio SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/AudioBench.cpp LIBS engine_audio)
