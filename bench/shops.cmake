bm_add_bench(bench_shops SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ShopsBench.cpp LIBS shops)
