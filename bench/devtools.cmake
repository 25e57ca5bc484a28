bm_add_bench(bench_devtools SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/DevtoolsBench.cpp LIBS devtools ui save stage player levelgen terrain foundation engine)
