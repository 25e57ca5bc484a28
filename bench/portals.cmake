bm_add_bench(bench_portals SOURCES ${CMAKE_CURRENT_LIST_DIR}/PortalsBench.cpp LIBS stage levelgen terrain foundation engine)
