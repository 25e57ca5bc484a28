# The enchantress's fight step: body, both arms and their parts, forty crystals and the diggers.
bm_add_bench(bench_enchantress SOURCES ${CMAKE_CURRENT_LIST_DIR}/EnchantressBench.cpp LIBS bosses)
