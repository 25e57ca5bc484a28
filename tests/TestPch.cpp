// Compiles the test programs' shared precompiled header (see bm_add_test); it holds no tests.
