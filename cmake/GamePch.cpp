// Compiles the game folders' shared precompiled header (see cmake/BuildSpeed.cmake); it holds no code.
